// The designer's document: each edit, its undo, the history's depth and the
// geometry rules the edits keep.

#include <gtest/gtest.h>

#include <functional>

#include "platform/report/designer/designer_error.h"
#include "platform/report/designer/designer_model.h"
#include "platform/report/designer/field_list.h"
#include "platform/dataset/memory_dataset.h"
#include "platform/os/code_page.h"

namespace kvarnis::report::designer {
namespace {

// A4 portrait with 10 mm margins: 190 mm printable. Page header 12 mm with a
// text, data 8 mm with a text and a line.
ReportTemplate sampleTemplate() {
    ReportTemplate t;
    t.name = "Пример";
    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 12;
    ReportObject title;
    title.text = "Список";
    title.rect = {0, 0, 190, 6};
    header.objects.push_back(title);
    ReportBand data;
    data.kind = BandKind::MasterData;
    data.height = 8;
    ReportObject name;
    name.text = "[NAME]";
    name.rect = {10, 1, 50, 6};
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.rect = {0, 7, 190, 0};
    data.objects = {name, line};
    t.bands = {header, data};
    return t;
}

struct EditCase {
    const char* name;
    std::function<void(DesignerModel&)> edit;
    std::function<void(const ReportTemplate&)> check;
};

const ReportObject& objectAt(const ReportTemplate& t, int band, int object) {
    return t.bands.at(static_cast<std::size_t>(band)).objects.at(static_cast<std::size_t>(object));
}

TEST(DesignerModelTest, EveryEditIsOneStepThatUndoRestoresExactly) {
    const EditCase cases[] = {
        {"add text", [](DesignerModel& m) { m.addObject(1, ObjectKind::Text); },
         [](const ReportTemplate& t) {
             ASSERT_EQ(t.bands[1].objects.size(), 3u);
             EXPECT_EQ(t.bands[1].objects[2].kind, ObjectKind::Text);
             // The default 6 mm height fits the 8 mm band.
             EXPECT_EQ(t.bands[1].objects[2].rect, (RectMm{0, 0, 40, 6}));
         }},
        {"add rectangle lower than its default", [](DesignerModel& m) { m.addObject(1, ObjectKind::Rectangle); },
         [](const ReportTemplate& t) { EXPECT_EQ(t.bands[1].objects[2].rect, (RectMm{0, 0, 40, 8})); }},
        {"move", [](DesignerModel& m) { m.select({1, 0}); m.moveSelection(1, 1); },
         [](const ReportTemplate& t) { EXPECT_EQ(objectAt(t, 1, 0).rect, (RectMm{11, 2, 50, 6})); }},
        {"move onto another band", [](DesignerModel& m) { m.placeObject({1, 0}, {20, 3, 50, 6}, 0); },
         [](const ReportTemplate& t) {
             EXPECT_EQ(t.bands[1].objects.size(), 1u);
             ASSERT_EQ(t.bands[0].objects.size(), 2u);
             EXPECT_EQ(objectAt(t, 0, 1).text, "[NAME]");
             EXPECT_EQ(objectAt(t, 0, 1).rect, (RectMm{20, 3, 50, 6}));
         }},
        {"resize", [](DesignerModel& m) { m.select({1, 0}); m.resizeSelection(5, 1); },
         [](const ReportTemplate& t) { EXPECT_EQ(objectAt(t, 1, 0).rect, (RectMm{10, 1, 55, 7})); }},
        {"delete", [](DesignerModel& m) { m.select({1, 0}); m.deleteSelection(); },
         [](const ReportTemplate& t) {
             ASSERT_EQ(t.bands[1].objects.size(), 1u);
             EXPECT_EQ(t.bands[1].objects[0].kind, ObjectKind::Line);
         }},
        {"text", [](DesignerModel& m) { m.setText({1, 0}, "Имя: [NAME]"); },
         [](const ReportTemplate& t) { EXPECT_EQ(objectAt(t, 1, 0).text, "Имя: [NAME]"); }},
        {"properties", [](DesignerModel& m) {
             ReportObject o = *m.object({0, 0});
             o.font.bold = true;
             o.hAlign = HAlign::Center;
             o.frame.bottom = true;
             m.setObject({0, 0}, o);
         },
         [](const ReportTemplate& t) {
             EXPECT_TRUE(objectAt(t, 0, 0).font.bold);
             EXPECT_EQ(objectAt(t, 0, 0).hAlign, HAlign::Center);
             EXPECT_TRUE(objectAt(t, 0, 0).frame.bottom);
         }},
        {"band height", [](DesignerModel& m) { m.setBandHeight(1, 15.5); },
         [](const ReportTemplate& t) { EXPECT_EQ(t.bands[1].height, 15.5); }},
        {"band kind moves the band to where it prints", [](DesignerModel& m) { m.setBandKind(0, BandKind::Summary); },
         [](const ReportTemplate& t) {
             EXPECT_EQ(t.bands[0].kind, BandKind::MasterData);
             EXPECT_EQ(t.bands[1].kind, BandKind::Summary);
             EXPECT_EQ(t.bands[1].objects[0].text, "Список");
         }},
        {"add band", [](DesignerModel& m) { EXPECT_EQ(m.addBand(), 0); },
         [](const ReportTemplate& t) {
             ASSERT_EQ(t.bands.size(), 3u);
             EXPECT_EQ(t.bands[0].kind, BandKind::ReportTitle);
         }},
        {"delete band", [](DesignerModel& m) { m.deleteBand(0); },
         [](const ReportTemplate& t) {
             ASSERT_EQ(t.bands.size(), 1u);
             EXPECT_EQ(t.bands[0].kind, BandKind::MasterData);
         }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportTemplate original = sampleTemplate();
        DesignerModel model(original);
        model.selectBand(1);
        const int selectedBand = model.selectedBand();
        c.edit(model);
        c.check(model.report());
        EXPECT_TRUE(model.modified());
        EXPECT_EQ(model.undoDepth(), 1);
        model.undo();
        EXPECT_TRUE(model.report().sameContent(original));
        EXPECT_FALSE(model.modified());
        EXPECT_FALSE(model.canUndo());
        EXPECT_EQ(model.selectedBand(), selectedBand);
    }
}

TEST(DesignerModelTest, GeometryStaysOnTheBandAndThePrintableWidth) {
    DesignerModel model(sampleTemplate());
    model.select({1, 0});  // {10, 1, 50, 6} on an 8 mm band
    for (int i = 0; i < 20; ++i) model.moveSelection(-1, -1);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{0, 0, 50, 6}));
    model.moveSelection(500, 500);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{140, 2, 50, 6}));
    model.resizeSelection(-100, -100);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{140, 2, 1, 1}));
    // Moves that change nothing are no steps.
    const int depth = model.undoDepth();
    model.moveSelection(0, 0);
    model.placeObject({1, 0}, model.selectedObject()->rect);
    EXPECT_EQ(model.undoDepth(), depth);

    // A line may be flat but not shorter than 1 mm both ways.
    model.select({1, 1});
    model.resizeSelection(-500, 0);
    EXPECT_EQ(model.selectedObject()->rect, (RectMm{0, 7, 1, 0}));
}

TEST(DesignerModelTest, HistoryKeepsTheLastStepsAndMergesTyping) {
    DesignerModel model(sampleTemplate());
    model.select({1, 0});
    for (int i = 0; i < DesignerModel::kUndoDepth + 5; ++i) model.moveSelection(i % 2 ? -1 : 1, 0);
    EXPECT_EQ(model.undoDepth(), DesignerModel::kUndoDepth);
    while (model.canUndo()) model.undo();
    // The five oldest steps are gone: the object stays one step away (x 11).
    EXPECT_EQ(model.selectedObject()->rect.x, 11);

    DesignerModel typing(sampleTemplate());
    for (const char* text : {"[N", "[NA", "[NAM", "[NAME]!"}) typing.setText({1, 0}, text);
    typing.setText({0, 0}, "Другой");
    typing.setText({1, 0}, "[NAME]?");
    EXPECT_EQ(typing.undoDepth(), 3);
    typing.undo();
    typing.undo();
    EXPECT_EQ(typing.object({1, 0})->text, "[NAME]!");
    typing.undo();
    EXPECT_EQ(typing.object({1, 0})->text, "[NAME]");
}

TEST(DesignerModelTest, SavingMarksTheDocumentAndUndoDoesNotForgetTheFile) {
    DesignerModel model(sampleTemplate());
    model.setBandHeight(0, 20);
    model.markSaved("/tmp/a.frf");
    EXPECT_FALSE(model.modified());
    model.undo();
    EXPECT_TRUE(model.modified());
    EXPECT_EQ(model.report().sourceFile, "/tmp/a.frf");
}

TEST(DesignerModelTest, RefusalsCarryTheirTexts) {
    struct Refusal {
        const char* text;
        std::function<void(DesignerModel&)> edit;
    };
    const Refusal refusals[] = {
        {"В отчете нет полос: добавьте полосу, чтобы разместить на ней объект",
         [](DesignerModel& m) { m.addObject(0, ObjectKind::Text); }},
        {"Высота полосы должна быть больше нуля", [](DesignerModel& m) { m.addBand(); m.setBandHeight(0, 0); }},
        {"Полоса «Данные» уже есть в отчете",
         [](DesignerModel& m) { m.addBand(); m.addBand(); m.addBand(); m.addBand(); m.setBandKind(0, BandKind::MasterData); }},
    };
    for (const Refusal& r : refusals) {
        DesignerModel model;
        try {
            r.edit(model);
            ADD_FAILURE() << "no refusal: " << r.text;
        } catch (const DesignerError& e) {
            EXPECT_STREQ(e.what(), r.text);
        }
    }
    DesignerModel full;
    for (int i = 0; i < 6; ++i) full.addBand();
    EXPECT_THROW(full.addBand(), DesignerError);
}

TEST(FieldListTest, FieldsComeFromFieldObjectsOrDefinitionsInUtf8) {
    dataset::TMemoryDataSet ds("people");
    ds.FieldDefs().Add(os::utf8ToAnsi("Номер"), dataset::ftInteger);
    ds.FieldDefs().Add("NAME", dataset::ftString, 10);
    // Closed: the definitions.
    auto closed = datasetFields(&ds);
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed[0].name, "Номер");
    ds.Open();
    ds.FieldByName("NAME").SetDisplayLabel(os::utf8ToAnsi("Имя"));
    auto open = datasetFields(&ds);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1].name, "NAME");
    EXPECT_EQ(open[1].label, "Имя");
    EXPECT_TRUE(datasetFields(nullptr).empty());
    EXPECT_EQ(fieldReference("Номер"), "[Номер]");
}

}  // namespace
}  // namespace kvarnis::report::designer
