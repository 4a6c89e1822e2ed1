// Options: Sound with its volume, Graphics (the scale, full screen, extended graphics), the
// keyboard window, Joysticks and Memory. What the user picks here is kept in the settings.
#include "host/audio_output.h"
#include "host/host_options.h"
#include "host/keyboard_window.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>

namespace {

constexpr int VOLUMES[] = {100, 75, 50, 25};

void switchSound(QAction* sound, bool on) {
    std::string notice;
    if (!setSoundPlaying(on, notice)) {
        sound->setChecked(soundPlaying());
        showWarning(QString::fromStdString(notice));
        return;
    }
    windowSettings.sound = on;
    saveSettings();
}

void buildGraphicsMenu(QMenu* graphics) {
    auto* scales = new QActionGroup(graphics);
    for (int scale = 1; scale <= MAX_SCALE; ++scale) {
        QAction* action = graphics->addAction(QStringLiteral("Scale %1").arg(scale));
        action->setCheckable(true);
        action->setActionGroup(scales);
        QObject::connect(action, &QAction::triggered, [scale] {
            setWindowScale(scale);
            windowSettings.scale = scale;
            saveSettings();
        });
    }
    QObject::connect(graphics, &QMenu::aboutToShow, [scales] {
        for (QAction* action : scales->actions())
            action->setChecked(action->text() == QStringLiteral("Scale %1").arg(windowScale()));
    });
    graphics->addSeparator();
    QAction* fullScreen = graphics->addAction(QStringLiteral("Full Screen"));
    fullScreen->setCheckable(true);
    fullScreen->setShortcut(Qt::Key_F11);
    fullScreen->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(graphics, &QMenu::aboutToShow,
                     [fullScreen] { fullScreen->setChecked(mainWindow->isFullScreen()); });
    QObject::connect(fullScreen, &QAction::triggered, [](bool on) {
        setFullScreen(on);
        windowSettings.fullScreen = on;
        saveSettings();
    });
    QAction* extended = graphics->addAction(QStringLiteral("Extended Graphics"));
    extended->setCheckable(true);
    markAwaitingHardwareOptions(extended);
}

} // namespace

void buildOptionsMenu(QMenu* menu) {
    QAction* sound = menuCommand(COMMAND_SOUND);
    sound->setCheckable(true);
    sound->setChecked(soundPlaying());
    sound->setShortcut(Qt::Key_F8);
    QObject::connect(sound, &QAction::triggered, [sound](bool on) { switchSound(sound, on); });

    auto* graphics = new QMenu(menu);
    buildGraphicsMenu(graphics);
    menuCommand(COMMAND_GRAPHICS)->setMenu(graphics);
    graphics->setToolTipsVisible(true);

    QObject::connect(menuCommand(COMMAND_KEYBOARD), &QAction::triggered, showKeyboardWindow);
    markAwaitingHardwareOptions(menuCommand(COMMAND_JOYSTICKS));
    markAwaitingHardwareOptions(menuCommand(COMMAND_MEMORY));

    menu->addSeparator();
    QMenu* volume = menu->addMenu(QStringLiteral("Volume"));
    auto* volumes = new QActionGroup(volume);
    for (int percent : VOLUMES) {
        QAction* action = volume->addAction(QStringLiteral("%1 %").arg(percent));
        action->setCheckable(true);
        action->setChecked(percent == audioVolume());
        action->setActionGroup(volumes);
        QObject::connect(action, &QAction::triggered, [percent] {
            setAudioVolume(percent);
            windowSettings.volumePercent = percent;
            saveSettings();
        });
    }
    QObject::connect(menu, &QMenu::aboutToShow, [sound] { sound->setChecked(soundPlaying()); });
}
