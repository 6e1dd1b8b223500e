/*
 * Runs one import in the calling thread. A local engine is filled from the setup, its hooks are
 * tied to the progress window and the wizard's handlers, and Execute then blocks until the rows
 * are done. The interface stays alive only through the event loop turns made in ProcessMessages,
 * which is also how a click on cancel gets in. The hooks capture locals by reference, so they must
 * not outlive this call.
 */
#include "import/wizard/import_run.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include "import/engine/qimport_xls.h"
#include "import/setup/error_log_location.h"
#include "import/wizard/progress_window.h"
#include "import/wizard/qimport2_wizard.h"
#include "platform/widgets/message_box.h"

namespace kvarnis::import::wizard {
namespace {

// No is the default button, and any answer other than Yes lets the import go on.
bool confirmStop(QWidget* parent) {
    return widgets::showMessage(parent, {QStringLiteral("Вы уверены?"),
                                         QStringLiteral("Вы уверены, что хотите прервать процесс импорта?"),
                                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                         QMessageBox::No}) == QMessageBox::Yes;
}

}  // namespace

void runImport(const TQImport2Wizard& wizard, const ImportSetup& setup, ProgressWindow* progress, QWidget* parent) {
    // The window can be destroyed while events are processed during the run; QPointer then turns
    // null, which is why each use tests it again.
    QPointer<ProgressWindow> window(progress);
    TQImport2XLS engine;
    applySetup(setup, engine);
    engine.DataSet = wizard.DataSet;
    const std::filesystem::path log = errorLogLocation(setup);
    engine.ErrorLogFileName = log.string();

    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The timer restarts after the events are handled, so their own duration does not count: if
    // they take 30 ms, the next turn comes 50 ms after they end.
    engine.ProcessMessages = [&sinceEvents] {
        if (sinceEvents.elapsed() < kProcessEventsIntervalMs) return;
        QCoreApplication::processEvents();
        sinceEvents.restart();
    };
    engine.OnBeforeImport = [&] {
        if (window) window->start(engine.TotalRecCount());
        if (wizard.OnBeforeImport) wizard.OnBeforeImport();
    };
    engine.OnImportRecord = [&] {
        if (window) window->record(engine.RowState());
        if (wizard.OnImportRecord) wizard.OnImportRecord();
    };
    engine.OnImportError = [&](const std::string& line) {
        if (window) window->error();
        if (wizard.OnImportError) wizard.OnImportError(line);
    };
    engine.OnImportErrorAdv = [&](const std::string& line) {
        if (wizard.OnImportErrorAdv) wizard.OnImportErrorAdv(line);
    };
    engine.OnNeedCommit = [&] {
        if (window) window->commit();
        if (wizard.OnNeedCommit) wizard.OnNeedCommit();
    };
    // The window is paused while the question is open and resumed only if the import goes on. It
    // is tested again after the question, because the modal box runs an event loop.
    engine.OnImportCancel = [&](bool& continueImport) {
        if (window) window->pause();
        continueImport = !confirmStop(window ? static_cast<QWidget*>(window.data()) : parent);
        if (window && continueImport) window->resume();
        if (wizard.OnImportCancel) wizard.OnImportCancel(continueImport);
    };
    engine.OnAfterImport = [&] {
        if (wizard.OnAfterImport) wizard.OnAfterImport();
    };
    if (wizard.OnBeforePost) engine.OnBeforePost = wizard.OnBeforePost;
    if (wizard.OnDestinationLocate) engine.OnDestinationLocate = wizard.OnDestinationLocate;

    QMetaObject::Connection cancel;
    // The lambda has no receiver object to end the connection, so it is cut by hand below, before
    // the engine goes out of scope.
    if (window) cancel = QObject::connect(window, &ProgressWindow::cancelRequested, [&engine] { engine.Cancel(); });
    bool failed = false;
    try {
        engine.Execute();
    } catch (const std::exception& e) {
        failed = true;
        widgets::showError(window ? static_cast<QWidget*>(window.data()) : parent, e);
    }
    QObject::disconnect(cancel);
    // An exception and a cancel both reach finish as true; a run that ended by itself passes
    // false.
    if (window) window->finish(failed || engine.Canceled());
}

}  // namespace kvarnis::import::wizard
