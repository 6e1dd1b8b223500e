// Program start: the application object, its title, the single-instance guard,
// the main window, then the message loop until the main window closes.

#include <QApplication>
#include <QDir>

#include "app/engine_workspace_databases.h"
#include "app/help_system.h"
#include "app/main_window.h"
#include "app/single_instance.h"
#include "platform/os/file.h"
#include "platform/widgets/install_engine_dialogs.h"
#include "registry/pages/configurator_window.h"

using namespace kvarnis;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    widgets::InstallEngineDialogs();
    QApplication::setApplicationName(QStringLiteral("Kvarnis"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kvarnis"));

    // A second copy hands over to the first one and ends.
    app::SingleInstanceGuard guard(QApplication::applicationName());
    if (!guard.isFirst()) {
        guard.askFirstToComeForward();
        return 0;
    }

    const std::filesystem::path programFolder = os::executableDirectory();
    app::MainWindowSetup setup;
    setup.databases = app::makeEngineDatabases(programFolder);
    setup.programFolder = programFolder;
    setup.settingsFile = programFolder / "kvarnis.ini";
    app::MainWindow window(std::move(setup));
    // The configurator is made once, right after the main window, and reused.
    registry::ConfiguratorWindow configurator(programFolder, &window);
    window.onConfigurator = [&configurator] { configurator.showForNewSubdivision(); };
    configurator.onHelp = [&window](int context) { window.help().showContext(context); };
    QObject::connect(&guard, &app::SingleInstanceGuard::activationRequested, &window, [&window] {
        if (window.isMinimized()) window.showNormal();
        window.raise();
        window.activateWindow();
    });
    window.show();
    return application.exec();
}
