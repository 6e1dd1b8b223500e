// Template files: a full template survives write and read unchanged, and every
// kind of bad input is refused with a message naming the file and the fault.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/dataset/memory_dataset.h"
#include "platform/report/layout/prepared_report.h"
#include "platform/report/layout/text_measure.h"
#include "platform/report/template/report_template.h"

namespace kvarnis::report {
namespace {

// Two tests drive template files through a per-process directory under the system's temporary
// path. The first writes a template rich in unusual values, reads it back and compares the two,
// then overwrites the same path with one band less. The second walks a table of faulty contents:
// each is written to its own file and read, and where the fault lies in a text's references, the
// template goes on to a ReportPreparer. The ReportTemplateError that ends a case must contain both
// the expected words and the file's path.
std::filesystem::path tempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("kvarnis_report_tmpl_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// Binary mode keeps the bytes as given. The stream is a temporary, so it is flushed and closed at
// the end of the statement, before the reader opens the file.
void writeFile(const std::filesystem::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
}

ReportTemplate richTemplate() {
    ReportTemplate t;
    t.name = "Список сотрудников";
    t.paperWidth = 210;
    t.paperHeight = 297;
    t.orientation = Orientation::Landscape;
    t.marginLeft = 15.5;
    t.marginTop = 7;
    t.marginRight = 5;
    t.marginBottom = 12.25;
    ReportBand header{BandKind::PageHeader, 12, {}};
    ReportObject text;
    text.name = "Заголовок";
    text.rect = {0, 0, 190, 6};
    // Leading blanks, a line break, markup characters and quotes: a reader that trims, or a writer
    // that does not escape, would change this text.
    text.text = "  Подразделение: [SUBDIVISION]\nна [DATE] <&> \"кавычки\"";
    text.font = {"Times New Roman", 12.5, true, true, true};
    text.hAlign = HAlign::Center;
    text.vAlign = VAlign::Bottom;
    text.wordWrap = false;
    text.stretch = true;
    text.frame = {true, false, true, true, 0.4};
    text.color = 0xFF112233u;
    text.fill = 0xFFEEEEEEu;
    header.objects.push_back(text);
    ReportObject line;
    line.kind = ObjectKind::Line;
    // A horizontal line has zero height, so the reader must accept zero sizes while it refuses
    // negative ones.
    line.rect = {0, 11, 190, 0};
    line.lineWidth = 0.5;
    header.objects.push_back(line);
    ReportObject rect;
    rect.kind = ObjectKind::Rectangle;
    rect.rect = {1, 2, 3, 4};
    rect.lineWidth = 0;
    rect.fill = 0xFF00FF00u;
    header.objects.push_back(rect);
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.rect = {150, 0, 20, 10};
    // The length is given because the data holds a zero byte; without it the string would end
    // after eight of the eleven bytes.
    picture.pictureData = std::string("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
    picture.keepAspect = false;
    header.objects.push_back(picture);
    t.bands.push_back(header);
    ReportBand data{BandKind::MasterData, 5.5, {}};
    ReportObject cell;
    cell.rect = {0, 0, 40, 5.5};
    cell.text = "[NAME]";
    data.objects.push_back(cell);
    t.bands.push_back(data);
    // A band with no height and no objects must survive as well.
    t.bands.push_back(ReportBand{BandKind::Summary, 0, {}});
    return t;
}

TEST(ReportTemplateFile, WriteAndReadKeepEverything) {
    const auto path = tempDir() / "Отчет.frf";
    const ReportTemplate t = richTemplate();
    writeReportTemplate(t, path);
    const ReportTemplate back = readReportTemplate(path);
    EXPECT_TRUE(back.sameContent(t)) << formatReportTemplate(back);
    // Reading fills in the source path, which the original never had, so the content comparison
    // above must not depend on it.
    EXPECT_EQ(back.sourceFile, path);
    EXPECT_EQ(back.bands[0].objects[0].text, t.bands[0].objects[0].text);
    // Writing over an existing file replaces it.
    ReportTemplate changed = t;
    // The new content is shorter than the old, so leftovers of the first file would show up in the
    // next read.
    changed.bands.pop_back();
    writeReportTemplate(changed, path);
    EXPECT_TRUE(readReportTemplate(path).sameContent(changed));
}

// The root element stays open: a case appends its bands and the closing tag, and "bad_xml" leaves
// the closing tags out to get a broken file.
const char* kGoodHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvarnis-report version=\"1\">\n";

struct Refusal {
    const char* name;
    std::string content;  // empty: the file does not exist
    std::string expected;
    // True where the file itself reads well and the refusal has to come from ReportPreparer.
    bool atPreparation = false;
};

TEST(ReportTemplateFile, BadInputIsRefusedWithItsReason) {
    const std::string head = kGoodHead;
    const Refusal cases[] = {
        {"missing", "", "не найден"},
        {"bad_xml", head + "<band kind=\"summary\" height=\"5\">", "поврежден"},
        {"not_xml", "PK\x03\x04 binary", "поврежден"},
        {"empty", " ", "поврежден"},
        {"other_root", "<?xml version=\"1.0\"?><report version=\"1\"/>", "это не шаблон отчета"},
        {"wrong_version", "<kvarnis-report version=\"7\"/>", "версия формата 7 не поддерживается"},
        {"no_version", "<kvarnis-report/>", "не указана версия"},
        {"unknown_band", head + "<band kind=\"group\" height=\"5\"/></kvarnis-report>", "неизвестный вид полосы «group»"},
        {"bad_number", head + "<band kind=\"summary\" height=\"пять\"/></kvarnis-report>", "атрибут «height» не число"},
        {"negative_size", head + "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" width=\"-3\" height=\"5\"/></band></kvarnis-report>", "отрицателен"},
        {"unknown_element", head + "<band kind=\"summary\" height=\"5\"><chart/></band></kvarnis-report>", "неизвестный элемент «chart»"},
        {"bad_margins", head + "<page width=\"100\" height=\"100\" left=\"60\" right=\"60\"/></kvarnis-report>", "поля не оставляют места"},
        {"unknown_field", head + "<band kind=\"master-data\" height=\"5\"><text x=\"0\" y=\"0\" width=\"30\" height=\"5\">№ [НЕТ ТАКОГО]</text></band></kvarnis-report>",
         "неизвестное поле «НЕТ ТАКОГО»", true},
        {"bad_expression", head + "<band kind=\"page-footer\" height=\"5\"><text x=\"0\" y=\"0\" width=\"30\" height=\"5\">[NAME + ]</text></band></kvarnis-report>",
         "ошибка в выражении «NAME +»", true},
        {"unclosed_reference", head + "<band kind=\"summary\" height=\"5\"><text x=\"0\" y=\"0\" width=\"30\" height=\"5\">[NAME</text></band></kvarnis-report>",
         "незакрытая скобка", true},
    };
    dataset::TMemoryDataSet data;
    // With NAME defined, "[NAME + ]" fails for its syntax and not for an unknown field.
    data.FieldDefs().Add("NAME", dataset::ftString, 20);
    data.Open();
    FixedTextMeasure measure;
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tempDir() / (std::string(c.name) + ".frf");
        // The "missing" case depends on this: a file left by an earlier run with the same process
        // id would be found.
        std::filesystem::remove(path);
        if (!c.content.empty()) writeFile(path, c.content);
        try {
            const ReportTemplate t = readReportTemplate(path);
            // A failed ASSERT leaves the test function, so the remaining cases are not run;
            // ADD_FAILURE below lets the loop go on.
            ASSERT_TRUE(c.atPreparation) << "read without complaint";
            ReportPreparer preparer(t, data, {}, &measure);
            ADD_FAILURE() << "prepared without complaint";
        } catch (const ReportTemplateError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace kvarnis::report
