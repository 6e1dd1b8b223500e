#pragma once
// The document the report designer edits: a report template, the selection
// and the undo history. No Qt, so every editing rule is tested without windows.
//
// Every change goes through one of the edit operations below; each takes a
// snapshot of the template and the selection first, so undo() restores both
// exactly. Consecutive text edits of one object merge into one step (a word
// typed is undone at once); every other operation is a step of its own. The
// history keeps the last kUndoDepth steps.
//
// Geometry rules kept by the operations: positions are never negative and an
// object does not leave the printable width on the right; a text, rectangle
// or picture is at least 1 mm wide and high; a line keeps a length of at least
// 1 mm along one axis and may be 0 across it. Bands are kept in the order they
// print (report title first, summary last), at most one of each kind, since
// preparation uses only the first band of a kind.
//
// Selection: a band (the one new objects go to) and, optionally, one object
// on it. Operations on "the selection" do nothing when no object is selected.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/report/template/report_template.h"

namespace kvarnis::report::designer {

struct ObjectRef {
    int band = -1;
    int object = -1;
    bool valid() const { return band >= 0 && object >= 0; }
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
};

// The grid objects snap to while dragged, and the keyboard step: 1 mm.
inline constexpr double kGridMm = 1.0;
double snapToGrid(double mm);

// The size an object of the kind gets when added.
RectMm defaultObjectSize(ObjectKind kind);

class DesignerModel {
  public:
    static constexpr int kUndoDepth = 100;

    explicit DesignerModel(ReportTemplate tmpl = {});

    const ReportTemplate& report() const { return report_; }
    // Replaces the whole document (a template opened from a file): the history
    // is cleared and the document counts as saved.
    void reset(ReportTemplate tmpl);

    // --- Selection --------------------------------------------------------
    int selectedBand() const { return selectedBand_; }
    ObjectRef selection() const { return selection_; }
    const ReportObject* selectedObject() const;
    const ReportBand* band(int index) const;
    const ReportObject* object(ObjectRef ref) const;
    // Selects the object (and its band); an invalid ref keeps the band only.
    void select(ObjectRef ref);
    void selectBand(int band);

    // --- Edits (each one undo step) ----------------------------------------
    // Adds an object of `kind` at the top left of `band`, of the default size
    // (no higher than the band), and selects it. Throws DesignerError when the
    // report has no band to put it on.
    ObjectRef addObject(int band, ObjectKind kind);
    // Places the object at `rect`, on `targetBand` (its own band when -1).
    // The rect is kept to the geometry rules. Returns where the object is now.
    ObjectRef placeObject(ObjectRef ref, RectMm rect, int targetBand = -1);
    // Moves / resizes the selected object by the given millimetres.
    void moveSelection(double dx, double dy);
    void resizeSelection(double dWidth, double dHeight);
    void deleteSelection();
    void setText(ObjectRef ref, std::string text);
    // Every other property of an object at once (font, frame, alignment, ...).
    void setObject(ObjectRef ref, ReportObject value);

    // Throws DesignerError for a height not above 0.
    void setBandHeight(int band, double height);
    // Throws DesignerError when another band already has the kind. The band
    // moves to the place its new kind prints at; the selection follows it.
    void setBandKind(int band, BandKind kind);
    // Adds a band of the first kind the report lacks, in its place, and
    // selects it. Throws DesignerError when every kind is there.
    int addBand();
    // Removes the band with its objects.
    void deleteBand(int band);

    // --- History -----------------------------------------------------------
    bool canUndo() const { return !history_.empty(); }
    int undoDepth() const { return static_cast<int>(history_.size()); }
    void undo();

    // Whether the document differs from the last one saved or opened (an undo
    // back to it counts as unchanged).
    bool modified() const { return revision_ != savedRevision_; }
    // The document was written to `file`: it becomes the template's file.
    void markSaved(const std::filesystem::path& file);

    // Called after every change of the document or the selection.
    std::function<void()> changed;

  private:
    struct Snapshot {
        ReportTemplate report;
        int selectedBand;
        ObjectRef selection;
        std::uint64_t revision;
    };
    enum class Merge { None, TextEdit };

    void checkBand(int band) const;
    void checkObject(ObjectRef ref) const;
    // Takes the snapshot for an edit about to happen.
    void beginEdit(Merge merge = Merge::None, ObjectRef target = {});
    void notify() const;
    int bandIndexOf(BandKind kind) const;
    int printOrderPosition(BandKind kind) const;
    RectMm fitted(const ReportObject& object, RectMm rect, int band) const;

    ReportTemplate report_;
    int selectedBand_ = -1;
    ObjectRef selection_;
    std::deque<Snapshot> history_;
    std::uint64_t revision_ = 0;
    std::uint64_t nextRevision_ = 1;
    std::uint64_t savedRevision_ = 0;
    // The last edit, while the next one may merge with it.
    Merge openMerge_ = Merge::None;
    ObjectRef openMergeTarget_;
};

}  // namespace kvarnis::report::designer
