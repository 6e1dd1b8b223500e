/*
 * Holds the edited report together with its selection, undo history and revision numbers. An edit
 * follows a fixed order: check the arguments, leave early if nothing would change, call
 * beginEdit() to save the old state, change report_, correct the selection, then notify(). A
 * failed or empty command therefore leaves no undo step. Selection is by index, so commands that
 * move or remove bands or objects must set it anew.
 */
#include "platform/report/designer/designer_model.h"

#include <algorithm>
#include <cmath>

#include "platform/report/designer/band_captions.h"
#include "platform/report/designer/designer_error.h"

namespace kvarnis::report::designer {

// Rounds to the nearest grid line; on a 1 mm grid 12.4 gives 12 and 12.6 gives 13.
double snapToGrid(double mm) { return std::round(mm / kGridMm) * kGridMm; }

// Sizes in mm at the band's corner; addObject() still passes them through fitted(), so a low band
// gets a lower object.
RectMm defaultObjectSize(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Text: return {0, 0, 40, 6};
        case ObjectKind::Line: return {0, 0, 40, 0};
        case ObjectKind::Rectangle: return {0, 0, 40, 10};
        case ObjectKind::Picture: return {0, 0, 20, 20};
    }
    return {0, 0, 10, 10};
}

DesignerModel::DesignerModel(ReportTemplate tmpl) { reset(std::move(tmpl)); }

void DesignerModel::reset(ReportTemplate tmpl) {
    report_ = std::move(tmpl);
    history_.clear();
    openMerge_ = Merge::None;
    // The new document starts with revision_ equal to savedRevision_. The counter runs on across
    // documents, so a number is not used twice.
    revision_ = savedRevision_ = nextRevision_++;
    selection_ = {};
    selectedBand_ = report_.bands.empty() ? -1 : 0;
    notify();
}

// --- Selection ---------------------------------------------------------------

const ReportBand* DesignerModel::band(int index) const {
    // Any index may be passed; a bad one gives null. The pointer refers into report_.bands and
    // does not outlive a change to that list.
    if (index < 0 || index >= static_cast<int>(report_.bands.size())) return nullptr;
    return &report_.bands[static_cast<std::size_t>(index)];
}

const ReportObject* DesignerModel::object(ObjectRef ref) const {
    const ReportBand* b = band(ref.band);
    if (!b || ref.object < 0 || ref.object >= static_cast<int>(b->objects.size())) return nullptr;
    return &b->objects[static_cast<std::size_t>(ref.object)];
}

const ReportObject* DesignerModel::selectedObject() const { return object(selection_); }

// A reference to no object clears the object selection and, if its band exists, selects that band;
// selectBand() relies on this by passing object -1. With an unknown band the selected band stays
// as it was.
void DesignerModel::select(ObjectRef ref) {
    // Changing the selection ends a run of typing, so text entered afterwards becomes a new undo
    // step.
    openMerge_ = Merge::None;
    if (object(ref)) {
        selection_ = ref;
        selectedBand_ = ref.band;
    } else {
        selection_ = {};
        if (band(ref.band)) selectedBand_ = ref.band;
    }
    notify();
}

void DesignerModel::selectBand(int index) { select({index, -1}); }

// --- Edits -------------------------------------------------------------------

void DesignerModel::checkBand(int index) const {
    if (!band(index)) throw DesignerError("Полоса отчета не найдена");
}

void DesignerModel::checkObject(ObjectRef ref) const {
    if (!object(ref)) throw DesignerError("Объект отчета не найден");
}

// Must run before report_ is changed, since the snapshot is a copy of the report as it stands.
// Consecutive edits of the same mergeable kind on the same target share one snapshot: typing "abc"
// letter by letter into one text is undone in a single step.
void DesignerModel::beginEdit(Merge merge, ObjectRef target) {
    const bool merges = merge != Merge::None && merge == openMerge_ && target == openMergeTarget_ &&
                        !history_.empty();
    if (!merges) {
        history_.push_back({report_, selectedBand_, selection_, revision_});
        while (static_cast<int>(history_.size()) > kUndoDepth) history_.pop_front();
    }
    openMerge_ = merge;
    openMergeTarget_ = target;
    // A merged edit gets a new number too, although it adds no snapshot.
    revision_ = nextRevision_++;
}

void DesignerModel::notify() const {
    if (changed) changed();
}

// Fits a rectangle into the printable width and the band's height. The size is limited first
// because the room left for the position depends on it: on a page 190 mm wide, an object 40 wide
// at x = 170 moves back to 150.
RectMm DesignerModel::fitted(const ReportObject& object, RectMm r, int bandIndex) const {
    // std::clamp needs a lower bound no greater than the upper one, so the limits are raised where
    // a narrow page or low band would turn the range around.
    const double pageWidth = std::max(report_.printableWidth(), 1.0);
    const double bandHeight = report_.bands[static_cast<std::size_t>(bandIndex)].height;
    if (object.kind == ObjectKind::Line) {
        r.width = std::clamp(r.width, 0.0, pageWidth);
        r.height = std::clamp(r.height, 0.0, std::max(bandHeight, 0.0));
        // A line shorter than 1 mm in both directions would be hardly visible or hard to hit, so
        // its longer direction is set to 1 mm; on a tie it becomes horizontal.
        if (r.width < 1 && r.height < 1) {
            if (r.width >= r.height) r.width = std::min(1.0, pageWidth);
            else r.height = std::min(1.0, std::max(bandHeight, 1.0));
        }
    } else {
        r.width = std::clamp(r.width, 1.0, pageWidth);
        r.height = std::clamp(r.height, 1.0, std::max(bandHeight, 1.0));
    }
    r.x = std::clamp(r.x, 0.0, std::max(pageWidth - r.width, 0.0));
    r.y = std::clamp(r.y, 0.0, std::max(bandHeight - r.height, 0.0));
    return r;
}

ObjectRef DesignerModel::addObject(int bandIndex, ObjectKind kind) {
    if (report_.bands.empty())
        throw DesignerError("В отчете нет полос: добавьте полосу, чтобы разместить на ней объект");
    checkBand(bandIndex);
    ReportObject object;
    object.kind = kind;
    object.rect = fitted(object, defaultObjectSize(kind), bandIndex);
    beginEdit();
    auto& objects = report_.bands[static_cast<std::size_t>(bandIndex)].objects;
    objects.push_back(std::move(object));
    selection_ = {bandIndex, static_cast<int>(objects.size()) - 1};
    selectedBand_ = bandIndex;
    notify();
    return selection_;
}

// A negative targetBand means the object's own band. The returned reference may differ from the
// one passed in, because an object put on another band goes to the end of that band's list and is
// drawn on top there.
ObjectRef DesignerModel::placeObject(ObjectRef ref, RectMm rect, int targetBand) {
    checkObject(ref);
    if (targetBand < 0) targetBand = ref.band;
    checkBand(targetBand);
    const ReportObject& current = *object(ref);
    const RectMm placed = fitted(current, rect, targetBand);
    // Pushing an object against the edge it already touches ends here, without an undo step or a
    // notification.
    if (targetBand == ref.band && placed == current.rect) return ref;
    beginEdit();
    auto& from = report_.bands[static_cast<std::size_t>(ref.band)].objects;
    if (targetBand == ref.band) {
        from[static_cast<std::size_t>(ref.object)].rect = placed;
    } else {
        // Taken out before erase(), which shifts the objects behind it down by one index.
        ReportObject moved = std::move(from[static_cast<std::size_t>(ref.object)]);
        from.erase(from.begin() + ref.object);
        moved.rect = placed;
        auto& to = report_.bands[static_cast<std::size_t>(targetBand)].objects;
        to.push_back(std::move(moved));
        ref = {targetBand, static_cast<int>(to.size()) - 1};
    }
    selection_ = ref;
    selectedBand_ = ref.band;
    notify();
    return ref;
}

void DesignerModel::moveSelection(double dx, double dy) {
    const ReportObject* current = selectedObject();
    if (!current) return;
    RectMm r = current->rect;
    r.x += dx;
    r.y += dy;
    placeObject(selection_, r);
}

void DesignerModel::resizeSelection(double dWidth, double dHeight) {
    const ReportObject* current = selectedObject();
    if (!current) return;
    RectMm r = current->rect;
    r.width += dWidth;
    r.height += dHeight;
    placeObject(selection_, r);
}

void DesignerModel::deleteSelection() {
    if (!selectedObject()) return;
    beginEdit();
    auto& objects = report_.bands[static_cast<std::size_t>(selection_.band)].objects;
    objects.erase(objects.begin() + selection_.object);
    selection_ = {};
    notify();
}

void DesignerModel::setText(ObjectRef ref, std::string text) {
    checkObject(ref);
    auto& target = report_.bands[static_cast<std::size_t>(ref.band)].objects[static_cast<std::size_t>(ref.object)];
    if (target.text == text) return;
    // Merges with the edit before it only if that was a text edit of this same object and nothing
    // has closed the run since.
    beginEdit(Merge::TextEdit, ref);
    target.text = std::move(text);
    notify();
}

void DesignerModel::setObject(ObjectRef ref, ReportObject value) {
    checkObject(ref);
    // Fitted by the new value's own kind and before the comparison, so a value that differs only
    // by what fitting removes counts as no change.
    value.rect = fitted(value, value.rect, ref.band);
    auto& target = report_.bands[static_cast<std::size_t>(ref.band)].objects[static_cast<std::size_t>(ref.object)];
    if (target == value) return;
    beginEdit();
    target = std::move(value);
    notify();
}

int DesignerModel::bandIndexOf(BandKind kind) const {
    for (std::size_t i = 0; i < report_.bands.size(); ++i)
        if (report_.bands[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// Counts the bands whose kind prints no later than this one, which is the insert position as long
// as the bands are in print order. With ReportTitle and MasterData present, PageHeader goes to
// position 1.
int DesignerModel::printOrderPosition(BandKind kind) const {
    // After every band that prints before the kind.
    const auto rank = [](BandKind k) {
        return std::find(kBandPrintOrder.begin(), kBandPrintOrder.end(), k) - kBandPrintOrder.begin();
    };
    int position = 0;
    for (const ReportBand& b : report_.bands)
        if (rank(b.kind) <= rank(kind)) ++position;
    return position;
}

void DesignerModel::setBandHeight(int index, double height) {
    checkBand(index);
    // Written as a negation so that NaN is refused as well.
    if (!(height > 0)) throw DesignerError("Высота полосы должна быть больше нуля");
    auto& target = report_.bands[static_cast<std::size_t>(index)];
    if (target.height == height) return;
    beginEdit();
    target.height = height;
    notify();
}

void DesignerModel::setBandKind(int index, BandKind kind) {
    checkBand(index);
    if (report_.bands[static_cast<std::size_t>(index)].kind == kind) return;
    if (bandIndexOf(kind) >= 0)
        throw DesignerError(std::string("Полоса «") + bandCaption(kind) + "» уже есть в отчете");
    // Remembered before the band moves: its index changes, but its objects keep theirs.
    const bool objectSelected = selection_.band == index && selection_.valid();
    const int selectedObjectIndex = selection_.object;
    beginEdit();
    ReportBand moved = std::move(report_.bands[static_cast<std::size_t>(index)]);
    // The band is removed before its new position is counted, or it would count itself. Turning
    // PageHeader into PageFooter beside a MasterData band leaves one band that prints earlier, so
    // the position is 1.
    report_.bands.erase(report_.bands.begin() + index);
    moved.kind = kind;
    const int position = printOrderPosition(kind);
    report_.bands.insert(report_.bands.begin() + position, std::move(moved));
    selectedBand_ = position;
    selection_ = objectSelected ? ObjectRef{position, selectedObjectIndex} : ObjectRef{};
    notify();
}

int DesignerModel::addBand() {
    // Picks the first kind in print order that the report lacks.
    const auto missing = std::find_if(kBandPrintOrder.begin(), kBandPrintOrder.end(),
                                      [this](BandKind k) { return bandIndexOf(k) < 0; });
    if (missing == kBandPrintOrder.end())
        throw DesignerError("В отчете уже есть полосы всех видов");
    beginEdit();
    ReportBand added;
    added.kind = *missing;
    const int position = printOrderPosition(added.kind);
    report_.bands.insert(report_.bands.begin() + position, std::move(added));
    selectedBand_ = position;
    selection_ = {};
    notify();
    return position;
}

void DesignerModel::deleteBand(int index) {
    checkBand(index);
    beginEdit();
    report_.bands.erase(report_.bands.begin() + index);
    selection_ = {};
    const int count = static_cast<int>(report_.bands.size());
    // The band that moved up into the gap is selected, or the new last one: deleting index 2 of
    // three bands selects 1, and deleting the last remaining band gives -1.
    selectedBand_ = count == 0 ? -1 : std::min(index, count - 1);
    notify();
}

// --- History -------------------------------------------------------------------

void DesignerModel::undo() {
    if (history_.empty()) return;
    Snapshot last = std::move(history_.back());
    history_.pop_back();
    // The file the document is saved to is not part of an edit.
    last.report.sourceFile = report_.sourceFile;
    report_ = std::move(last.report);
    selectedBand_ = last.selectedBand;
    selection_ = last.selection;
    // The old number returns with the old state, so undoing back to the saved state makes
    // revision_ equal savedRevision_ again.
    revision_ = last.revision;
    openMerge_ = Merge::None;
    notify();
}

void DesignerModel::markSaved(const std::filesystem::path& file) {
    report_.sourceFile = file;
    savedRevision_ = revision_;
    // Typing after a save must open a new undo step; merged into the earlier one, the saved text
    // could no longer be reached by undo.
    openMerge_ = Merge::None;
    notify();
}

}  // namespace kvarnis::report::designer
