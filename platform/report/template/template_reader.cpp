// Reading of template files (the XML format described in report_template.h)
// through QXmlStreamReader. Every fault becomes a ReportTemplateError naming
// the file; nothing in a damaged file can crash the reader or leave a
// half-read template behind.

#include <QByteArray>
#include <QXmlStreamReader>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/report/template/report_template.h"

namespace kvarnis::report {
namespace {

// Turns template XML into a ReportTemplate or throws. readReportTemplate loads the whole file into
// memory and hands it to parseReportTemplate, which runs a Reader over it and then sets
// sourceFile. The Reader moves a single QXmlStreamReader forward: read takes the root, readPage
// and readBand its children, readObject those of a band. Each of these must leave the stream at
// the end tag of its element, or the caller's nextChild would continue at the wrong level.
std::string quoted(const std::filesystem::path& path) { return "«" + path.string() + "»"; }

// The current token of xml_ is the state the methods share: the attribute helpers look at the
// start element the stream stands on. Attributes therefore have to be read before moving on to
// content or children. An instance serves for one read().
class Reader {
  public:
    // fromRawData does not copy, so the string passed in must outlive the Reader.
    Reader(const std::string& xml, const std::filesystem::path& path)
        : xml_(QByteArray::fromRawData(xml.data(), static_cast<qsizetype>(xml.size()))), path_(path) {}

    ReportTemplate read() {
        ReportTemplate tmpl;
        if (!nextElement()) fail("нет корневого элемента");
        if (xml_.name() != QLatin1String("kvarnis-report")) fail("это не шаблон отчета (корневой элемент «" + xml_.name().toString().toStdString() + "»)");
        const QString versionText = xml_.attributes().value("version").toString();
        bool ok = false;
        const int version = versionText.toInt(&ok);
        // A missing version reads as empty text and fails here like one that is no number. The
        // version is settled before the children are read, so a file of another version is
        // reported as that and not as an unknown element.
        if (!ok)
            throw ReportTemplateError("Шаблон отчета " + quoted(path_) + " поврежден: не указана версия формата");
        if (version != kTemplateFormatVersion)
            throw ReportTemplateError("Шаблон отчета " + quoted(path_) + ": версия формата " +
                                      std::to_string(version) + " не поддерживается (ожидается " +
                                      std::to_string(kTemplateFormatVersion) + ")");
        tmpl.name = xml_.attributes().value("name").toString().toStdString();
        while (nextChild()) {
            // A view into the reader's own data, good until the stream moves; the comparisons
            // finish before readPage or readBand advance it.
            const auto name = xml_.name();
            if (name == QLatin1String("page")) {
                readPage(tmpl);
            } else if (name == QLatin1String("band")) {
                tmpl.bands.push_back(readBand());
            } else {
                unknownElement();
            }
        }
        while (!xml_.atEnd()) xml_.readNext();  // trailing garbage is an XML error too
        // The loop above stops at an error as well as at the end of the document; this check tells
        // them apart.
        checkXml();
        return tmpl;
    }

  private:
    // The line number is where the stream stands now, so for a tag spread over several lines it
    // need not be the line of the faulty attribute.
    [[noreturn]] void fail(const std::string& what) {
        throw ReportTemplateError("Шаблон отчета " + quoted(path_) + " поврежден: " + what + ", строка " +
                                  std::to_string(xml_.lineNumber()));
    }
    // QXmlStreamReader does not throw but keeps an error state, so the methods that move the
    // stream call this afterwards.
    void checkXml() {
        if (xml_.hasError()) fail(xml_.errorString().toStdString());
    }
    [[noreturn]] void unknownElement() { fail("неизвестный элемент «" + xml_.name().toString().toStdString() + "»"); }

    // Moves to the next start element anywhere (the root).
    bool nextElement() {
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.isStartElement()) return true;
        }
        checkXml();
        return false;
    }
    // The next child element of the current element; false at its end.
    bool nextChild() {
        // readNextStartElement returns false both at the parent's end tag and on an error. After
        // checkXml, false means the end tag.
        const bool found = xml_.readNextStartElement();
        checkXml();
        return found;
    }
    void skipRest() {
        xml_.skipCurrentElement();
        checkXml();
    }

    // The fallback stands in for an absent attribute, not for a malformed one, which fails.
    double number(const char* attr, double fallback, bool required = false, bool allowNegative = false) {
        const auto value = xml_.attributes().value(QLatin1String(attr));
        if (value.isNull()) {
            if (required) fail(std::string("нет атрибута «") + attr + "»");
            return fallback;
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || !std::isfinite(v)) fail(std::string("атрибут «") + attr + "» не число: «" + value.toString().toStdString() + "»");
        if (!allowNegative && v < 0) fail(std::string("атрибут «") + attr + "» отрицателен");
        // The limit is on the magnitude, so it bounds negative positions too: -100000 passes,
        // -100001 does not.
        if (std::fabs(v) > 100000) fail(std::string("атрибут «") + attr + "» слишком велик");
        return v;
    }
    bool flag(const char* attr, bool fallback) {
        const auto value = xml_.attributes().value(QLatin1String(attr));
        if (value.isNull()) return fallback;
        if (value == QLatin1String("1") || value == QLatin1String("true")) return true;
        if (value == QLatin1String("0") || value == QLatin1String("false")) return false;
        // No return is needed after this, as fail does not come back.
        fail(std::string("атрибут «") + attr + "» должен быть 0 или 1");
    }
    std::string text(const char* attr, const std::string& fallback = {}) {
        const auto value = xml_.attributes().value(QLatin1String(attr));
        return value.isNull() ? fallback : value.toString().toStdString();
    }
    Color color(const char* attr, Color fallback) {
        const auto value = xml_.attributes().value(QLatin1String(attr));
        if (value.isNull()) return fallback;
        // Kept apart from an absent attribute: "none" clears the colour even where the fallback is
        // black.
        if (value.isEmpty() || value == QLatin1String("none")) return kNoColor;
        bool ok = false;
        // `ok` stays false unless the text has seven characters and starts with '#', so the one
        // check below covers a wrong shape and wrong digits. "#1a2b3c" gives 0x1A2B3C, and the
        // alpha added below makes it 0xFF1A2B3C.
        const uint rgb = value.size() == 7 && value.startsWith(QLatin1Char('#')) ? value.mid(1).toUInt(&ok, 16) : 0;
        if (!ok) fail(std::string("атрибут «") + attr + "» не цвет #rrggbb: «" + value.toString().toStdString() + "»");
        return 0xFF000000u | rgb;
    }
    // Positions may be negative for each kind, sizes for lines alone: a line with x 50 and width
    // -20 runs left to 30.
    RectMm rect(bool lineLike) {
        RectMm r;
        r.x = number("x", 0, true, true);
        r.y = number("y", 0, true, true);
        r.width = number("width", 0, true, lineLike);
        r.height = number("height", 0, true, lineLike);
        return r;
    }

    // The present values serve as fallbacks, so attributes left out keep the defaults of
    // ReportTemplate (A4, 10 mm margins).
    void readPage(ReportTemplate& t) {
        t.paperWidth = number("width", t.paperWidth);
        t.paperHeight = number("height", t.paperHeight);
        const std::string orientation = text("orientation", "portrait");
        if (orientation == "portrait") t.orientation = Orientation::Portrait;
        else if (orientation == "landscape") t.orientation = Orientation::Landscape;
        else fail("неизвестная ориентация «" + orientation + "»");
        t.marginLeft = number("left", t.marginLeft);
        t.marginTop = number("top", t.marginTop);
        t.marginRight = number("right", t.marginRight);
        t.marginBottom = number("bottom", t.marginBottom);
        if (t.paperWidth < 10 || t.paperHeight < 10) fail("слишком маленький размер страницы");
        // Needs the orientation and all four margins, so it comes last. With A4 and side margins
        // of 110 and 100, portrait leaves 210 - 210 = 0 and is refused, while landscape leaves 297
        // - 210 = 87 and passes.
        if (t.printableWidth() <= 0 || t.printableHeight() <= 0) fail("поля не оставляют места на странице");
        skipRest();
    }

    ReportBand readBand() {
        ReportBand band;
        const std::string kind = text("kind");
        // Matching through bandKindName keeps the spelling in one place. A new BandKind must be
        // added to this list as well, or files that use it are refused.
        static const BandKind kinds[] = {BandKind::ReportTitle, BandKind::PageHeader, BandKind::ColumnHeader,
                                         BandKind::MasterData,  BandKind::PageFooter, BandKind::Summary};
        bool known = false;
        for (BandKind k : kinds)
            if (kind == bandKindName(k)) band.kind = k, known = true;
        if (!known) fail("неизвестный вид полосы «" + kind + "»");
        // Read before the loop below moves the stream to the first object. Zero is accepted, a
        // missing height is not.
        band.height = number("height", 0, true);
        while (nextChild()) band.objects.push_back(readObject());
        return band;
    }

    ReportObject readObject() {
        ReportObject o;
        const auto name = xml_.name();
        if (name == QLatin1String("text")) o.kind = ObjectKind::Text;
        else if (name == QLatin1String("line")) o.kind = ObjectKind::Line;
        else if (name == QLatin1String("rect")) o.kind = ObjectKind::Rectangle;
        else if (name == QLatin1String("picture")) o.kind = ObjectKind::Picture;
        else unknownElement();
        o.name = text("name");
        o.rect = rect(o.kind == ObjectKind::Line);
        // Read for each kind, even one that does not use them, so a malformed colour on a picture
        // is still refused.
        o.color = color("color", kBlack);
        o.fill = color("fill", kNoColor);
        o.lineWidth = number("line-width", o.lineWidth);
        switch (o.kind) {
            case ObjectKind::Text: readTextAttributes(o); break;
            case ObjectKind::Picture: o.keepAspect = flag("keep-aspect", true); break;
            default: break;
        }
        if (o.kind == ObjectKind::Text || o.kind == ObjectKind::Picture) {
            // Collects the text and leaves the stream at the end tag, as skipRest does for the
            // other kinds. A nested element is an error, which checkXml turns into an exception.
            const QString content = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
            if (o.kind == ObjectKind::Text) {
                o.text = content.toStdString();
            } else {
                // Trimming allows line breaks and indentation around the data, but a break inside
                // it stops the decoding and is refused. Characters outside Latin-1 become '?',
                // which is not base64 either. Whether the bytes form an image is not checked here.
                const auto decoded = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
                if (!decoded) fail("данные рисунка не в base64");
                // The length is passed explicitly because image bytes may contain zeros.
                o.pictureData.assign(decoded.decoded.constData(), static_cast<std::size_t>(decoded.decoded.size()));
            }
        } else {
            skipRest();
        }
        return o;
    }

    // Has to run before readElementText, which moves the stream off the start element.
    void readTextAttributes(ReportObject& o) {
        o.font.family = text("font", o.font.family);
        o.font.size = number("size", o.font.size);
        if (o.font.size < 1 || o.font.size > 400) fail("недопустимый размер шрифта");
        o.font.bold = flag("bold", false);
        o.font.italic = flag("italic", false);
        o.font.underline = flag("underline", false);
        const std::string align = text("align", "left");
        if (align == "left") o.hAlign = HAlign::Left;
        else if (align == "center") o.hAlign = HAlign::Center;
        else if (align == "right") o.hAlign = HAlign::Right;
        else fail("неизвестное выравнивание «" + align + "»");
        const std::string valign = text("valign", "top");
        if (valign == "top") o.vAlign = VAlign::Top;
        else if (valign == "center") o.vAlign = VAlign::Center;
        else if (valign == "bottom") o.vAlign = VAlign::Bottom;
        else fail("неизвестное вертикальное выравнивание «" + valign + "»");
        o.wordWrap = flag("wrap", true);
        o.stretch = flag("stretch", false);
        const std::string frame = text("frame");
        // The order of the letters and repeats do not matter: "tl" and "ltl" both draw left and
        // top. An empty value leaves the four sides off.
        for (char c : frame) {
            switch (c) {
                case 'l': o.frame.left = true; break;
                case 't': o.frame.top = true; break;
                case 'r': o.frame.right = true; break;
                case 'b': o.frame.bottom = true; break;
                default: fail("атрибут «frame» допускает только буквы l, t, r, b");
            }
        }
        o.frame.width = number("frame-width", o.frame.width);
    }

    QXmlStreamReader xml_;
    std::filesystem::path path_;
};

}  // namespace

ReportTemplate parseReportTemplate(const std::string& xml, const std::filesystem::path& path) {
    Reader reader(xml, path);
    ReportTemplate tmpl = reader.read();
    // Set here and not by the Reader, whose own copy of the path is for messages.
    tmpl.sourceFile = path;
    return tmpl;
}

ReportTemplate readReportTemplate(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload keeps std::filesystem from throwing its own exception type. A path
    // that cannot be examined gives false and is reported as not found.
    if (!std::filesystem::exists(path, ec))
        throw ReportTemplateError("Файл шаблона отчета " + quoted(path) + " не найден");
    // On Linux a stream can open a directory and fail only when it is read, so this case is caught
    // beforehand.
    if (std::filesystem::is_directory(path, ec))
        throw ReportTemplateError("Не удалось прочитать файл шаблона отчета " + quoted(path) + ": это папка");
    std::ifstream in(path, std::ios::binary);
    // Opened in binary mode, so the XML reader gets the bytes unchanged and does its own decoding.
    if (!in)
        throw ReportTemplateError("Не удалось прочитать файл шаблона отчета " + quoted(path) + ": " +
                                  std::strerror(errno));
    // An empty file ends up as an empty string, which the parser then refuses.
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        throw ReportTemplateError("Не удалось прочитать файл шаблона отчета " + quoted(path));
    return parseReportTemplate(content.str(), path);
}

}  // namespace kvarnis::report
