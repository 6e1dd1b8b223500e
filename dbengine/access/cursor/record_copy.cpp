/*
 * Copies records between two cursors by pairing their fields by name once and then walking the
 * source in order. Each record is built in a reused output buffer, field by field, and posted to
 * the destination. Failures are contained at two levels: a field that throws becomes null and a
 * record whose post is refused is cancelled, each with a log line, and the walk goes on. Only the
 * progress callback ends it early by its answer, and records posted by then are not undone here.
 */
#include "dbengine/access/cursor/record_copy.h"

#include <algorithm>
#include <cstring>

#include "dbengine/core/abs_exception.h"

namespace kvarnis::engine {
namespace {

void copyBlob(TABSLocalCursor& source, std::uint8_t* sourceBuffer, int from,
              TABSLocalCursor& destination, std::uint8_t* destinationBuffer, int to) {
    if (source.IsFieldNull(sourceBuffer, from)) {
        TABSRecordLayout::SetNull(destinationBuffer, to, true);
        return;
    }
    auto in = source.OpenBlob(sourceBuffer, from, TABSBlobOpenMode::Read);
    auto out = destination.OpenBlob(destinationBuffer, to, TABSBlobOpenMode::Write);
    // The compressed stream refuses reads past its end: read what is left.
    std::vector<std::uint8_t> chunk(65536);
    // Asks for no more than remains: 150000 bytes are read as 65536, 65536 and 18928. An empty
    // BLOB skips the loop, though both streams are still opened.
    for (std::int64_t left = in->GetSize(); left > 0;) {
        const std::int64_t n =
            std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        in->Read(chunk.data(), n);
        out->Write(chunk.data(), n);
        left -= n;
    }
}

// Tries the cheapest way first: stream to stream for two BLOBs, raw bytes for equal type and size,
// and otherwise a conversion through a variant. The last way also serves pairs where just one side
// is a BLOB.
void copyField(TABSLocalCursor& source, std::uint8_t* sourceBuffer, int from,
               TABSLocalCursor& destination, std::uint8_t* destinationBuffer, int to) {
    const auto& a = source.Layout().Field(from);
    const auto& b = destination.Layout().Field(to);
    if (IsBlobStorageType(a.type) && IsBlobStorageType(b.type)) {
        copyBlob(source, sourceBuffer, from, destination, destinationBuffer, to);
        return;
    }
    if (a.type == b.type && a.memorySize == b.memorySize) {
        std::memcpy(destinationBuffer + b.memoryOffset, sourceBuffer + a.memoryOffset,
                    static_cast<std::size_t>(a.memorySize));
        // The null flag is carried over separately, as the bytes copied are only those of the
        // field's value.
        TABSRecordLayout::SetNull(destinationBuffer, to,
                                  TABSRecordLayout::IsNull(sourceBuffer, from));
        return;
    }
    // Stays null when the source memo is null, and that null is then passed to SetFieldValue.
    TABSVariant value;
    if (IsBlobStorageType(a.type)) {
        // A memo read as text for a field that is not a BLOB.
        if (!source.IsFieldNull(sourceBuffer, from)) {
            auto in = source.OpenBlob(sourceBuffer, from, TABSBlobOpenMode::Read);
            std::string text(static_cast<std::size_t>(in->GetSize()), '\0');
            in->Read(text.data(), static_cast<std::int64_t>(text.size()));
            value.SetString(text);
        }
    } else {
        value = source.GetFieldValue(sourceBuffer, from);
    }
    if (IsBlobStorageType(b.type)) {
        auto out = destination.OpenBlob(destinationBuffer, to, TABSBlobOpenMode::Write);
        // A null value becomes empty text here, and for empty text the stream is opened but
        // nothing is written.
        const std::string text = value.IsNull() ? std::string() : value.AsString();
        if (!text.empty()) out->Write(text.data(), static_cast<std::int64_t>(text.size()));
        return;
    }
    destination.SetFieldValue(destinationBuffer, to, value);
}

}  // namespace

bool CopyRecords(TABSLocalCursor& source, TABSLocalCursor& destination,
                 const TABSRecordCopyOptions& options, std::string& log) {
    // Source field -> destination field, by name.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const int to = destination.FieldIndex(source.FieldName(i));
        // A negative index means the destination has no such field, so the source field is left
        // out without a log line.
        if (to >= 0) pairs.emplace_back(i, to);
    }
    std::vector<std::uint8_t> in(static_cast<std::size_t>(source.RecordBufferSize()));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(destination.RecordBufferSize()));
    const std::int64_t total = source.RecordCount();
    std::int64_t recordNo = 0;
    source.First();
    while (source.GetRecord(TABSGetMode::Next, in.data()) == cgrOk) {
        // Counts records read, not records stored, so the numbers in the log match the source's
        // order even after some were skipped.
        ++recordNo;
        destination.BeginInsert(out.data());
        for (const auto& [from, to] : pairs) {
            try {
                copyField(source, in.data(), from, destination, out.data(), to);
            } catch (const std::exception& e) {
                // Overrides whatever the failed copy left in the field, so the record can still be
                // posted with its other fields.
                TABSRecordLayout::SetNull(out.data(), to, true);
                log += "Error copying table \"" + options.tableName + "\". Record #" +
                       std::to_string(recordNo) + ", field '" + source.FieldName(from) +
                       "' was copied with Null value due to error: " + MessageWithoutNativeError(e) + "\n";
            }
        }
        const int result = destination.Post(out.data(), true);
        if (result != erOk) {
            // A write error takes its text from the destination cursor; other results are
            // translated from the code alone.
            const std::string message =
                result == erWriteError ? destination.LastMessage() : EditResultMessage(result);
            log += "Error copying table \"" + options.tableName + "\". Record #" +
                   std::to_string(recordNo) + " was not imported due to error: " + message + "\n";
            destination.Cancel(out.data(), true);
        }
        // Both buffers are released before the callback is asked, so stopping there skips no
        // release for the current record.
        destination.FreeRecordBuffer(out.data());
        source.FreeRecordBuffer(in.data());
        if (options.progress && total > 0) {
            // Maps the position into the caller's share: with a range of 50 to 100, record 3 of 4
            // gives 50 + 50 * 3 / 4 = 87. Multiplying before dividing keeps the integer division
            // from giving 0 until the last record.
            const int percent =
                options.progressStart +
                static_cast<int>((options.progressEnd - options.progressStart) * recordNo / total);
            if (!options.progress(percent)) return false;
        }
    }
    return true;
}

}  // namespace kvarnis::engine
