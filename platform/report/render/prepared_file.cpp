// Prepared-report files (format in prepared_file.h): written with
// QXmlStreamWriter into a temporary file renamed over the target, read back
// with QXmlStreamReader; any fault of a file read becomes a ReportError that
// names it.

#include "platform/report/render/prepared_file.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace kvarnis::report {
namespace {

// Gives the shortest digits that read back as exactly the same double, so saving and loading does
// not shift the layout. The decimal separator is a point whatever the locale.
QString num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }
QString hex(Color c) { return QString::number(c, 16); }
QString str(const std::string& s) { return QString::fromStdString(s); }
// These names are the item elements of the file and must match the ones Reader::readItem compares
// with.
const char* kindName(ObjectKind k) {
    switch (k) {
        case ObjectKind::Text: return "text";
        case ObjectKind::Line: return "line";
        case ObjectKind::Rectangle: return "rect";
        case ObjectKind::Picture: return "picture";
    }
    return "text";
}

// Writes one item as an element that readItem can take back. The attributes have to come before
// the child elements, since QXmlStreamWriter accepts them only right after the start tag.
void writeItem(QXmlStreamWriter& w, const PreparedItem& it) {
    w.writeStartElement(kindName(it.kind));
    w.writeAttribute("x", num(it.rect.x));
    w.writeAttribute("y", num(it.rect.y));
    w.writeAttribute("width", num(it.rect.width));
    w.writeAttribute("height", num(it.rect.height));
    w.writeAttribute("color", hex(it.color));
    // Left out when there is no fill; the reader puts kNoColor back for a missing attribute.
    if (it.fill != kNoColor) w.writeAttribute("fill", hex(it.fill));
    switch (it.kind) {
        case ObjectKind::Text: {
            w.writeAttribute("text-top", num(it.textTop));
            w.writeAttribute("line-height", num(it.lineHeight));
            w.writeAttribute("font", str(it.font.family));
            w.writeAttribute("size", num(it.font.size));
            w.writeAttribute("style", QString("%1%2%3").arg(it.font.bold ? "b" : "", it.font.italic ? "i" : "",
                                                             it.font.underline ? "u" : ""));
            // Stored as the enum's number, so the order of HAlign's values is part of the format;
            // the reader accepts 0 to 2.
            w.writeAttribute("align", QString::number(static_cast<int>(it.hAlign)));
            if (it.needsTotalPages) w.writeAttribute("total-pages", "1");
            // The drawn sides as letters: left and top give "lt". With no side set both frame
            // attributes are left out, and the reader asks for the width only when there are
            // letters.
            QString frame;
            if (it.frame.left) frame += 'l';
            if (it.frame.top) frame += 't';
            if (it.frame.right) frame += 'r';
            if (it.frame.bottom) frame += 'b';
            if (!frame.isEmpty()) {
                w.writeAttribute("frame", frame);
                w.writeAttribute("frame-width", num(it.frame.width));
            }
            // Lines go out as stored, not through resolvedLine, so a page total is filled in when
            // the loaded report is painted.
            for (const std::string& line : it.lines) w.writeTextElement("l", str(line));
            break;
        }
        case ObjectKind::Line:
        case ObjectKind::Rectangle: w.writeAttribute("line-width", num(it.lineWidth)); break;
        case ObjectKind::Picture:
            w.writeAttribute("ref", QString::number(it.picture));
            w.writeAttribute("keep-aspect", it.keepAspect ? "1" : "0");
            break;
    }
    w.writeEndElement();
}

// Reads a file in one forward pass, so one Reader serves one read(). read() walks the pictures and
// pages, and readItem() consumes an item up to its end tag, which lets the loops over next() go on
// with the following sibling.
class Reader {
  public:
    Reader(QIODevice* device, const std::filesystem::path& path) : xml_(device), path_(path) {}

    PreparedReport read() {
        PreparedReport report;
        if (!xml_.readNextStartElement()) fail("файл пуст");
        if (xml_.name() != QLatin1String("kvarnis-prepared-report")) fail("это не подготовленный отчет");
        bool ok = false;
        // A missing or non-numeric version counts as damage, while a number other than
        // kPreparedFormatVersion is refused as unsupported.
        const int version = xml_.attributes().value("version").toInt(&ok);
        if (!ok) fail("не указана версия формата");
        if (version != kPreparedFormatVersion)
            throw ReportError("Подготовленный отчет «" + path_.string() + "»: версия формата " +
                              std::to_string(version) + " не поддерживается");
        report.title = xml_.attributes().value("title").toString().toStdString();
        while (next()) {
            if (xml_.name() == QLatin1String("picture")) {
                const auto bytes = QByteArray::fromBase64Encoding(xml_.readElementText().toLatin1(),
                                                                  QByteArray::AbortOnBase64DecodingErrors);
                // An XML fault is reported first, since it can cut the text short and make the
                // base64 wrong as well.
                check();
                if (!bytes) fail("данные рисунка не в base64");
                // Pictures are numbered by their order in the file, and readItem checks references
                // against those read so far, so they must come before the pages that use them.
                report.pictures.emplace_back(bytes.decoded.constData(), static_cast<std::size_t>(bytes.decoded.size()));
            } else if (xml_.name() == QLatin1String("page")) {
                PreparedPage page;
                page.width = number("width");
                page.height = number("height");
                while (next()) page.items.push_back(readItem(report));
                report.pages.push_back(std::move(page));
            } else {
                fail("неизвестный элемент «" + xml_.name().toString().toStdString() + "»");
            }
        }
        report.complete = true;
        return report;
    }

  private:
    [[noreturn]] void fail(const std::string& what) {
        throw ReportError("Подготовленный отчет «" + path_.string() + "» поврежден: " + what + ", строка " +
                          std::to_string(xml_.lineNumber()));
    }
    // QXmlStreamReader records faults instead of throwing them, so this has to follow a read for
    // them to be noticed.
    void check() {
        if (xml_.hasError()) fail(xml_.errorString().toStdString());
    }
    // Moves to the next child element; false means the parent's end tag was reached.
    // readNextStartElement also returns false on an error, so check() tells the two apart.
    bool next() {
        const bool found = xml_.readNextStartElement();
        check();
        return found;
    }
    double number(const char* attr) {
        bool ok = false;
        const double v = xml_.attributes().value(QLatin1String(attr)).toDouble(&ok);
        if (!ok || !std::isfinite(v)) fail(std::string("атрибут «") + attr + "» не число");
        return v;
    }
    Color color(const char* attr, Color fallback) {
        const auto value = xml_.attributes().value(QLatin1String(attr));
        // Only an absent attribute gives the fallback; text that is not hexadecimal fails.
        if (value.isNull()) return fallback;
        bool ok = false;
        const uint c = value.toUInt(&ok, 16);
        if (!ok) fail(std::string("атрибут «") + attr + "» не цвет");
        return c;
    }

    PreparedItem readItem(const PreparedReport& report) {
        PreparedItem it;
        const auto name = xml_.name();
        if (name == QLatin1String("text")) it.kind = ObjectKind::Text;
        else if (name == QLatin1String("line")) it.kind = ObjectKind::Line;
        else if (name == QLatin1String("rect")) it.kind = ObjectKind::Rectangle;
        else if (name == QLatin1String("picture")) it.kind = ObjectKind::Picture;
        else fail("неизвестный элемент «" + name.toString().toStdString() + "»");
        it.rect = {number("x"), number("y"), number("width"), number("height")};
        it.color = color("color", kBlack);
        it.fill = color("fill", kNoColor);
        const auto attrs = xml_.attributes();
        switch (it.kind) {
            case ObjectKind::Text: {
                it.textTop = number("text-top");
                it.lineHeight = number("line-height");
                it.font.family = attrs.value("font").toString().toStdString();
                it.font.size = number("size");
                const QString style = attrs.value("style").toString();
                it.font.bold = style.contains('b');
                it.font.italic = style.contains('i');
                it.font.underline = style.contains('u');
                const int align = attrs.value("align").toInt();
                // The cast below would take any number, so the range is checked here; a missing
                // attribute reads as 0 and passes.
                if (align < 0 || align > 2) fail("неизвестное выравнивание");
                it.hAlign = static_cast<HAlign>(align);
                it.needsTotalPages = attrs.value("total-pages") == QLatin1String("1");
                const QString frame = attrs.value("frame").toString();
                it.frame.left = frame.contains('l');
                it.frame.top = frame.contains('t');
                it.frame.right = frame.contains('r');
                it.frame.bottom = frame.contains('b');
                if (!frame.isEmpty()) it.frame.width = number("frame-width");
                // number() looks at the current element, so the item's own numbers must be read
                // before next() moves on to the lines.
                while (next()) {
                    if (xml_.name() != QLatin1String("l")) fail("неизвестный элемент в тексте");
                    it.lines.push_back(xml_.readElementText().toStdString());
                    check();
                }
                // The loop has already consumed the closing tag; skipCurrentElement here would
                // swallow the rest of the page.
                return it;
            }
            case ObjectKind::Line:
            case ObjectKind::Rectangle: it.lineWidth = number("line-width"); break;
            case ObjectKind::Picture:
                it.picture = attrs.value("ref").toInt();
                if (it.picture < 0 || it.picture >= static_cast<int>(report.pictures.size()))
                    fail("ссылка на несуществующий рисунок");
                // Anything but "0", a missing attribute included, keeps the proportions.
                it.keepAspect = attrs.value("keep-aspect") != QLatin1String("0");
                break;
        }
        xml_.skipCurrentElement();
        check();
        return it;
    }

    QXmlStreamReader xml_;
    std::filesystem::path path_;
};

}  // namespace

void savePreparedReport(const PreparedReport& report, const std::filesystem::path& path) {
    const std::string failure = "Не удалось записать подготовленный отчет «" + path.string() + "»";
    // Data stays in the temporary file until commit(), so a failure or an exception before that
    // leaves an existing target as it was.
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly)) throw ReportError(failure + ": " + file.errorString().toStdString());
    QXmlStreamWriter w(&file);
    w.writeStartDocument();
    w.writeStartElement("kvarnis-prepared-report");
    w.writeAttribute("version", QString::number(kPreparedFormatVersion));
    w.writeAttribute("title", str(report.title));
    w.writeAttribute("pages", QString::number(report.pageCount()));
    for (std::size_t i = 0; i < report.pictures.size(); ++i) {
        w.writeStartElement("picture");
        w.writeAttribute("id", QString::number(i));
        const std::string& p = report.pictures[i];
        // Raw bytes cannot stand in XML text; base64 turns every 3 bytes into 4 plain characters.
        w.writeCharacters(QString::fromLatin1(QByteArray(p.data(), static_cast<qsizetype>(p.size())).toBase64()));
        w.writeEndElement();
    }
    for (const PreparedPage& page : report.pages) {
        w.writeStartElement("page");
        w.writeAttribute("width", num(page.width));
        w.writeAttribute("height", num(page.height));
        for (const PreparedItem& item : page.items) writeItem(w, item);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The writer's error is checked first, so that commit() does not replace the target with a
    // broken document.
    if (w.hasError() || !file.commit()) throw ReportError(failure + ": " + file.errorString().toStdString());
}

PreparedReport loadPreparedReport(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.exists()) throw ReportError("Файл подготовленного отчета «" + path.string() + "» не найден");
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError("Не удалось прочитать файл подготовленного отчета «" + path.string() + "»: " +
                          file.errorString().toStdString());
    // The reader works through a pointer to the file, which has to stay open until read() returns.
    Reader reader(&file, path);
    return reader.read();
}

}  // namespace kvarnis::report
