#include "platform/report/designer/designer_window.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/report/designer/band_captions.h"
#include "platform/report/designer/band_properties_panel.h"
#include "platform/report/designer/designer_canvas.h"
#include "platform/report/designer/designer_hooks.h"
#include "platform/report/designer/object_properties_panel.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::report::designer {

namespace {

const QString kWindowCaption = QStringLiteral("Дизайнер отчетов");

// The tool bar, in order; a null caption is a separator.
struct ToolCommand {
    const char* key;
    const char* caption;
    QKeySequence::StandardKey shortcut;
    void (*run)(DesignerWindow&);
};

const ToolCommand kToolCommands[] = {
    {"open", "Открыть", QKeySequence::Open, [](DesignerWindow& w) { w.openTemplate(); }},
    {"save", "Сохранить", QKeySequence::Save, [](DesignerWindow& w) { w.save(); }},
    {"saveAs", "Сохранить как", QKeySequence::SaveAs, [](DesignerWindow& w) { w.saveAs(); }},
    {nullptr, nullptr, QKeySequence::UnknownKey, nullptr},
    {"text", "Текст", QKeySequence::UnknownKey, [](DesignerWindow& w) { w.addObject(ObjectKind::Text); }},
    {"line", "Линия", QKeySequence::UnknownKey, [](DesignerWindow& w) { w.addObject(ObjectKind::Line); }},
    {"rectangle", "Прямоугольник", QKeySequence::UnknownKey,
     [](DesignerWindow& w) { w.addObject(ObjectKind::Rectangle); }},
    {"picture", "Рисунок", QKeySequence::UnknownKey, [](DesignerWindow& w) { w.addObject(ObjectKind::Picture); }},
    {nullptr, nullptr, QKeySequence::UnknownKey, nullptr},
    {"delete", "Удалить", QKeySequence::UnknownKey, [](DesignerWindow& w) { w.deleteSelection(); }},
    {"undo", "Отменить", QKeySequence::Undo, [](DesignerWindow& w) { w.undo(); }},
    {nullptr, nullptr, QKeySequence::UnknownKey, nullptr},
    {"help", "Справка", QKeySequence::HelpContents, [](DesignerWindow& w) { w.showHelp(); }},
    {"close", "Закрыть", QKeySequence::UnknownKey, [](DesignerWindow& w) { w.reject(); }},
};

std::filesystem::path toPath(const QString& path) { return std::filesystem::path(path.toStdString()); }
QString fromPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

DesignerWindow::DesignerWindow(ReportTemplate tmpl, std::vector<FieldEntry> fields, QWidget* parent)
    : QDialog(parent), model_(std::move(tmpl)) {
    setObjectName(QStringLiteral("reportDesigner"));
    setAccessibleName(kWindowCaption);
    setSizeGripEnabled(true);
    resize(1100, 750);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(QStringLiteral("Инструменты"), this);
    bar->setObjectName(QStringLiteral("tools"));
    bar->setAccessibleName(QStringLiteral("Инструменты"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buildToolBar(bar);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setAccessibleName(QStringLiteral("Разделитель"));
    auto* scroll = new QScrollArea(splitter);
    scroll->setObjectName(QStringLiteral("canvasScroll"));
    scroll->setAccessibleName(QStringLiteral("Отчет"));
    canvas_ = new DesignerCanvas(model_);
    scroll->setWidget(canvas_);
    scroll->setWidgetResizable(true);
    splitter->addWidget(scroll);

    auto* side = new QWidget(splitter);
    side->setObjectName(QStringLiteral("properties"));
    side->setAccessibleName(QStringLiteral("Свойства"));
    auto* sideLayout = new QVBoxLayout(side);
    auto* bandGroup = new QGroupBox(QStringLiteral("Свойства полосы"), side);
    bandGroup->setAccessibleName(QStringLiteral("Свойства полосы"));
    auto* bandLayout = new QVBoxLayout(bandGroup);
    bandPanel_ = new BandPropertiesPanel(model_, bandGroup);
    bandLayout->addWidget(bandPanel_);
    auto* objectGroup = new QGroupBox(QStringLiteral("Свойства объекта"), side);
    objectGroup->setAccessibleName(QStringLiteral("Свойства объекта"));
    auto* objectLayout = new QVBoxLayout(objectGroup);
    objectPanel_ = new ObjectPropertiesPanel(model_, std::move(fields), objectGroup);
    objectLayout->addWidget(objectPanel_);
    sideLayout->addWidget(bandGroup);
    sideLayout->addWidget(objectGroup, 1);
    auto* sideScroll = new QScrollArea(splitter);
    sideScroll->setObjectName(QStringLiteral("propertiesScroll"));
    sideScroll->setAccessibleName(QStringLiteral("Свойства"));
    sideScroll->setWidget(side);
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The properties are read whole, never scrolled sideways.
    sideScroll->setMinimumWidth(side->minimumSizeHint().width() +
                                sideScroll->verticalScrollBar()->sizeHint().width() + 4);
    splitter->addWidget(sideScroll);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    action(QStringLiteral("help"))->setEnabled(static_cast<bool>(designerHooks().help));
    model_.changed = [this] { refresh(); };
    refresh();
    canvas_->setFocus(Qt::OtherFocusReason);
}

DesignerWindow::~DesignerWindow() {
    // The controls go first: one losing the focus still hands its edit to the model.
    model_.changed = nullptr;
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void DesignerWindow::commitPendingEdit() {
    // An editor hands its value over when it loses the focus.
    if (QWidget* focused = focusWidget(); focused && focused != canvas_) canvas_->setFocus(Qt::OtherFocusReason);
}

void DesignerWindow::buildToolBar(QToolBar* bar) {
    for (const ToolCommand& command : kToolCommands) {
        if (!command.key) {
            bar->addSeparator();
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(command.caption), this);
        const QString key = QString::fromLatin1(command.key);
        action->setObjectName(key);
        if (command.shortcut != QKeySequence::UnknownKey) {
            action->setShortcut(command.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(),
                                                             action->shortcut().toString(QKeySequence::NativeText)));
        }
        const auto run = command.run;
        connect(action, &QAction::triggered, this, [this, run] { run(*this); });
        bar->addAction(action);
        // The tool button speaks the action's caption.
        if (QWidget* button = bar->widgetForAction(action)) {
            button->setObjectName(key + QStringLiteral("Button"));
            button->setAccessibleName(action->text());
        }
        actions_[key] = action;
    }
}

QAction* DesignerWindow::action(const QString& key) const {
    const auto it = actions_.find(key);
    return it == actions_.end() ? nullptr : it->second;
}

void DesignerWindow::refresh() {
    const auto& file = model_.report().sourceFile;
    const QString name = file.empty() ? QStringLiteral("новый отчет") : QFileInfo(fromPath(file)).fileName();
    setWindowTitle(QStringLiteral("%1 — %2[*]").arg(kWindowCaption, name));
    setWindowModified(model_.modified());
    action(QStringLiteral("undo"))->setEnabled(model_.canUndo());
    action(QStringLiteral("delete"))->setEnabled(model_.selectedObject() != nullptr);
    canvas_->refresh();
    bandPanel_->refresh();
    objectPanel_->refresh();
}

void DesignerWindow::addObject(ObjectKind kind) {
    try {
        const int band = model_.selectedBand() >= 0 ? model_.selectedBand() : 0;
        model_.addObject(band, kind);
        canvas_->setFocus(Qt::OtherFocusReason);
    } catch (const std::exception& error) {
        widgets::showError(this, error);
    }
}

void DesignerWindow::showHelp() {
    if (const auto& help = designerHooks().help) help(this);
}

void DesignerWindow::deleteSelection() { model_.deleteSelection(); }
void DesignerWindow::undo() { model_.undo(); }

bool DesignerWindow::writeTo(const QString& path) {
    try {
        writeReportTemplate(model_.report(), toPath(path));
        model_.markSaved(toPath(path));
        return true;
    } catch (const std::exception& error) {
        widgets::showError(this, error);
        return false;
    }
}

bool DesignerWindow::save() {
    commitPendingEdit();
    const auto& file = model_.report().sourceFile;
    if (file.empty()) return saveAs();
    return writeTo(fromPath(file));
}

bool DesignerWindow::saveAs() {
    commitPendingEdit();
    const auto& hooks = designerHooks();
    const QString suggested = fromPath(model_.report().sourceFile);
    const auto path = hooks.chooseSaveFile ? hooks.chooseSaveFile(this, suggested) : defaultChooseSaveFile(this, suggested);
    if (!path) return false;
    return writeTo(*path);
}

bool DesignerWindow::openTemplate() {
    if (!confirmDiscard()) return false;
    const auto& hooks = designerHooks();
    const auto& file = model_.report().sourceFile;
    const QString folder = file.empty() ? QString() : QFileInfo(fromPath(file)).absolutePath();
    const auto path = hooks.chooseOpenFile ? hooks.chooseOpenFile(this, folder) : defaultChooseOpenFile(this, folder);
    if (!path) return false;
    try {
        model_.reset(readReportTemplate(toPath(*path)));
        return true;
    } catch (const std::exception& error) {
        widgets::showError(this, error);
        return false;
    }
}

bool DesignerWindow::confirmDiscard() {
    commitPendingEdit();
    if (!model_.modified()) return true;
    widgets::MessageBoxRequest request;
    request.caption = kWindowCaption;
    request.text = QStringLiteral("Отчет изменен. Сохранить изменения?");
    request.icon = QMessageBox::Question;
    request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    switch (widgets::showMessage(this, request)) {
        case QMessageBox::Yes: return save();
        case QMessageBox::No: return true;
        default: return false;
    }
}

void DesignerWindow::reject() {
    if (confirmDiscard()) QDialog::reject();
}

}  // namespace kvarnis::report::designer
