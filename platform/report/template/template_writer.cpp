// Writing of template files in the current format version (see
// report_template.h). Attributes that hold their default are left out, so
// hand-written and designer-written files look alike. The file is written
// beside the target and renamed over it: a failed write keeps the old file.

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QXmlStreamWriter>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "platform/report/template/report_template.h"

namespace kvarnis::report {
namespace {

// Turns a template into XML text in memory and then saves that text through a temporary file.
// formatReportTemplate writes the page and then the bands in their stored order, handing each
// object to writeObject, which picks the element and attributes by kind. Numbers are written in
// the shortest form that reads back as the same double, with a point whatever the user's locale,
// so 12.25 stays "12.25". Failures to save reach the caller as ReportTemplateError.
QString num(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// A zero alpha gives "none" whatever the other bits hold. Otherwise the low 24 bits become six hex
// digits padded with zeros, and alpha is not written: 0xFF112233 gives "#112233".
QString colorText(Color c) {
    if ((c >> 24) == 0) return QStringLiteral("none");
    return QStringLiteral("#%1").arg(c & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
}

const char* alignName(HAlign a) {
    switch (a) {
        case HAlign::Center: return "center";
        case HAlign::Right: return "right";
        default: return "left";
    }
}
const char* valignName(VAlign a) {
    switch (a) {
        case VAlign::Center: return "center";
        case VAlign::Bottom: return "bottom";
        default: return "top";
    }
}

// Position and size are always written, as are a text's font family and font size. An attribute
// left out keeps its value only as long as the reader starts from the same default.
void writeObject(QXmlStreamWriter& w, const ReportObject& o) {
    // Supplies the default frame and line widths, so a change of those defaults in ReportObject is
    // followed here without an edit.
    const ReportObject defaults;
    switch (o.kind) {
        case ObjectKind::Text: w.writeStartElement("text"); break;
        case ObjectKind::Line: w.writeStartElement("line"); break;
        case ObjectKind::Rectangle: w.writeStartElement("rect"); break;
        case ObjectKind::Picture: w.writeStartElement("picture"); break;
    }
    if (!o.name.empty()) w.writeAttribute("name", QString::fromStdString(o.name));
    w.writeAttribute("x", num(o.rect.x));
    w.writeAttribute("y", num(o.rect.y));
    w.writeAttribute("width", num(o.rect.width));
    w.writeAttribute("height", num(o.rect.height));
    if (o.kind == ObjectKind::Text) {
        w.writeAttribute("font", QString::fromStdString(o.font.family));
        w.writeAttribute("size", num(o.font.size));
        if (o.font.bold) w.writeAttribute("bold", "1");
        if (o.font.italic) w.writeAttribute("italic", "1");
        if (o.font.underline) w.writeAttribute("underline", "1");
        if (o.hAlign != HAlign::Left) w.writeAttribute("align", alignName(o.hAlign));
        if (o.vAlign != VAlign::Top) w.writeAttribute("valign", valignName(o.vAlign));
        if (!o.wordWrap) w.writeAttribute("wrap", "0");
        if (o.stretch) w.writeAttribute("stretch", "1");
        // The sides are joined as letters in a fixed order: left, right and bottom give "lrb".
        // With no side set the attribute is left out, yet a width other than the default is still
        // written.
        QString frame;
        if (o.frame.left) frame += 'l';
        if (o.frame.top) frame += 't';
        if (o.frame.right) frame += 'r';
        if (o.frame.bottom) frame += 'b';
        if (!frame.isEmpty()) w.writeAttribute("frame", frame);
        if (o.frame.width != defaults.frame.width) w.writeAttribute("frame-width", num(o.frame.width));
    }
    if ((o.kind == ObjectKind::Line || o.kind == ObjectKind::Rectangle) && o.lineWidth != defaults.lineWidth)
        w.writeAttribute("line-width", num(o.lineWidth));
    if (o.color != kBlack) w.writeAttribute("color", colorText(o.color));
    if (o.fill != kNoColor) w.writeAttribute("fill", colorText(o.fill));
    // Content must come after the last attribute, because the stream writer closes the start tag
    // at the first characters.
    if (o.kind == ObjectKind::Picture) {
        if (!o.keepAspect) w.writeAttribute("keep-aspect", "0");
        // Picture bytes may include zeros and others that XML cannot carry, hence Base64; its
        // output is plain ASCII, so Latin-1 converts it without loss.
        w.writeCharacters(QString::fromLatin1(
            QByteArray(o.pictureData.data(), static_cast<qsizetype>(o.pictureData.size())).toBase64()));
    } else if (o.kind == ObjectKind::Text) {
        w.writeCharacters(QString::fromStdString(o.text));
    }
    w.writeEndElement();
}

}  // namespace

std::string formatReportTemplate(const ReportTemplate& t) {
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Indentation goes only between elements, so the blanks and line breaks inside an object's
    // text are not touched.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("kvarnis-report");
    w.writeAttribute("version", QString::number(kTemplateFormatVersion));
    if (!t.name.empty()) w.writeAttribute("name", QString::fromStdString(t.name));
    w.writeStartElement("page");
    w.writeAttribute("width", num(t.paperWidth));
    w.writeAttribute("height", num(t.paperHeight));
    w.writeAttribute("orientation", t.orientation == Orientation::Portrait ? "portrait" : "landscape");
    w.writeAttribute("left", num(t.marginLeft));
    w.writeAttribute("top", num(t.marginTop));
    w.writeAttribute("right", num(t.marginRight));
    w.writeAttribute("bottom", num(t.marginBottom));
    w.writeEndElement();
    for (const ReportBand& band : t.bands) {
        w.writeStartElement("band");
        w.writeAttribute("kind", bandKindName(band.kind));
        w.writeAttribute("height", num(band.height));
        for (const ReportObject& o : band.objects) writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out.toStdString();
}

void writeReportTemplate(const ReportTemplate& tmpl, const std::filesystem::path& path) {
    // The whole text is ready before any file is opened, so a failure while formatting leaves
    // nothing on disk.
    const std::string content = formatReportTemplate(tmpl);
    std::filesystem::path temp = path;
    // Appended to the full name: "a.frf" in process 42 becomes "a.frf.tmp42". Staying in the
    // target's directory keeps the rename within one file system, and the process id keeps two
    // processes apart.
    temp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // Closing here flushes the last buffered bytes, so a full disk shows in the stream state
        // tested next; the destructor would drop that error silently.
        out.close();
        if (!out) {
            std::error_code ec;
            // The overload with an error code does not throw, so a failed clean-up cannot replace
            // the error raised below.
            std::filesystem::remove(temp, ec);
            throw ReportTemplateError("Не удалось записать шаблон отчета «" + path.string() + "»");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw ReportTemplateError("Не удалось записать шаблон отчета «" + path.string() + "»");
    }
}

}  // namespace kvarnis::report
