// Options: Sound with its volume, Graphics (the scale, full screen, extended graphics), the
// keyboard window, Joysticks (none, the keypad or a game controller for each) and Memory (the
// RAM fitted, applied with a reset). What the user picks here is kept in the settings.
#include "host/audio_output.h"
#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/host_options.h"
#include "host/joystick_input.h"
#include "host/keyboard_window.h"
#include "host/machine_start.h"
#include "host/main_window.h"
#include "host/menus.h"
#include "host/settings_store.h"
#include "host/sound_and_tape.h"
#include "machine/memory_size.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace {

constexpr int VOLUMES[] = {100, 75, 50, 25};

// The action has already flipped its tick when this runs. On failure the tick goes back to what
// the sound really does, and the setting stays unsaved.
void switchSound(QAction* sound, bool on) {
    std::string notice;
    if (!setSoundPlaying(on, notice)) {
        sound->setChecked(soundPlaying());
        showWarning(QString::fromStdString(notice));
        return;
    }
    desktop.settings.window.sound = on;
    saveSettings();
}

// Choices take effect at once and are saved. The ticks are set anew each time the menu opens,
// because scale and full screen can also change from outside it.
void buildGraphicsMenu(QMenu* graphics) {
    auto* scales = new QActionGroup(graphics);
    for (int scale = 1; scale <= MAX_SCALE; ++scale) {
        QAction* action = graphics->addAction(QStringLiteral("Scale %1").arg(scale));
        action->setCheckable(true);
        action->setActionGroup(scales);
        QObject::connect(action, &QAction::triggered, [scale] {
            setWindowScale(scale);
            desktop.settings.window.scale = scale;
            saveSettings();
        });
    }
    // The entry is found by its text: at window scale 3 the one reading "Scale 3" is ticked.
    // setChecked does not emit triggered, so ticking neither rescales nor saves.
    QObject::connect(graphics, &QMenu::aboutToShow, [scales] {
        for (QAction* action : scales->actions())
            action->setChecked(action->text() == QStringLiteral("Scale %1").arg(windowScale()));
    });
    graphics->addSeparator();
    QAction* fullScreen = graphics->addAction(QStringLiteral("Full Screen"));
    fullScreen->setCheckable(true);
    fullScreen->setShortcut(Qt::Key_F11);
    // Lets F11 work from any window of the application, not only from the main one.
    fullScreen->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(graphics, &QMenu::aboutToShow,
                     [fullScreen] { fullScreen->setChecked(desktop.window.main->isFullScreen()); });
    QObject::connect(fullScreen, &QAction::triggered, [](bool on) {
        setFullScreen(on);
        desktop.settings.window.fullScreen = on;
        saveSettings();
    });
    QAction* extended = graphics->addAction(QStringLiteral("Extended Graphics"));
    extended->setCheckable(true);
    extended->setToolTip(
        QStringLiteral("The graphics modification on port 0x20: video banks and eight modes"));
    QObject::connect(graphics, &QMenu::aboutToShow,
                     [extended] { extended->setChecked(desktop.session.machine.hardware.extendedGraphics); });
    // Written straight into the running machine's hardware, with no reset, unlike a new memory
    // size.
    QObject::connect(extended, &QAction::triggered, [](bool on) {
        desktop.session.machine.hardware.extendedGraphics = on;
        desktop.settings.window.extendedGraphics = on;
        saveSettings();
    });
}

struct JoystickChoice {
    const char* text;
    JoystickSourceKind kind;
};
// The order matters: buildJoysticksMenu pairs entry i of this table with action i of each
// joystick's menu.
constexpr JoystickChoice JOYSTICK_CHOICES[] = {
    {"None", JoystickSourceKind::None},
    {"Keypad (8 4 6 2, 0 Fire, 5 Arm)", JoystickSourceKind::Keys},
    {"Game Controller", JoystickSourceKind::Pad},
};

// stick counts from 0 while the source's number counts from 1, so Joystick 2 is stick 1 with
// source number 2. The lambdas capture by value, as they run long after these loops have ended.
void buildJoysticksMenu(QMenu* joysticks) {
    for (int stick = 0; stick < 2; ++stick) {
        QMenu* menu = joysticks->addMenu(QStringLiteral("Joystick %1").arg(stick + 1));
        auto* group = new QActionGroup(menu);
        for (const JoystickChoice& choice : JOYSTICK_CHOICES) {
            QAction* action = menu->addAction(QString::fromLatin1(choice.text));
            action->setCheckable(true);
            action->setActionGroup(group);
            // The Nth controller is joystick N's: the first for joystick 1, the second for 2.
            const JoystickSource source{choice.kind, stick + 1};
            QObject::connect(action, &QAction::triggered, [stick, source] {
                setJoystickSource(stick, source);
                desktop.settings.window.joysticks[stick] = source;
                saveSettings();
            });
        }
        // Indexes JOYSTICK_CHOICES by the action's position, so another item or separator in this
        // menu would shift the ticks or run past the table.
        QObject::connect(menu, &QMenu::aboutToShow, [menu, stick] {
            const QList<QAction*> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i)
                actions[i]->setChecked(JOYSTICK_CHOICES[i].kind == joystickSource(stick).kind);
        });
    }
}

// A new memory size is fitted with the power off: the machine starts again once the user agrees.
void chooseMemory(MemorySize size) {
    // Picking the size already fitted must not ask for a reset.
    if (size == desktop.session.machine.hardware.memory) return;
    const QString name = QString::fromLatin1(memorySizeInfo(size).name);
    QMessageBox box(
        QMessageBox::Question, QStringLiteral("Pelmo"),
        QStringLiteral("Fitting the memory %1 starts the machine again; what it holds now is lost.")
            .arg(name),
        QMessageBox::Ok | QMessageBox::Cancel, desktop.window.main);
    // Only the caption changes; the button still reports QMessageBox::Ok.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Reset"));
    pauseFrames();
    const bool agreed = box.exec() == QMessageBox::Ok;
    resumeFrames();
    // The click has already moved the tick to the refused size; buildMemoryMenu's aboutToShow
    // handler puts it right when the menu next opens.
    if (!agreed) return;
    // Set before the reset, because resetMachine powers on with the hardware found in the record
    // at that moment.
    desktop.session.machine.hardware.memory = size;
    resetMachine();
    desktop.settings.window.memory = size;
    saveSettings();
}

// Like the joystick menus, this one pairs action i with MEMORY_SIZES[i] for its ticks, so it can
// hold nothing but the sizes, in table order.
void buildMemoryMenu(QMenu* memory) {
    auto* group = new QActionGroup(memory);
    for (const MemorySizeInfo& info : MEMORY_SIZES) {
        // ramEnd is the address just past the RAM, and the label shows the last one inside: an end
        // of 0x9000 would read 0x8FFF.
        QAction* action =
            memory->addAction(QString::asprintf("%s (RAM to 0x%04X)", info.name, info.ramEnd - 1));
        action->setCheckable(true);
        action->setActionGroup(group);
        const MemorySize size = info.size;
        QObject::connect(action, &QAction::triggered, [size] { chooseMemory(size); });
    }
    QObject::connect(memory, &QMenu::aboutToShow, [memory] {
        const QList<QAction*> actions = memory->actions();
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setChecked(MEMORY_SIZES[i].size == desktop.session.machine.hardware.memory);
    });
}

} // namespace

// Needs the MENU_COMMANDS items to be in the menu already, as addMenus arranges; the results of
// menuCommand are used without a null check.
void buildOptionsMenu(QMenu* menu) {
    QAction* sound = menuCommand(COMMAND_SOUND);
    sound->setCheckable(true);
    sound->setChecked(soundPlaying());
    sound->setShortcut(Qt::Key_F8);
    // Connected to triggered, not toggled: the setChecked calls here and in switchSound would
    // otherwise switch the sound again.
    QObject::connect(sound, &QAction::triggered, [sound](bool on) { switchSound(sound, on); });

    // The submenus are children of the Options menu and are deleted with it; setMenu only attaches
    // them to the existing items.
    auto* graphics = new QMenu(menu);
    buildGraphicsMenu(graphics);
    menuCommand(COMMAND_GRAPHICS)->setMenu(graphics);
    graphics->setToolTipsVisible(true);

    QObject::connect(menuCommand(COMMAND_KEYBOARD), &QAction::triggered, showKeyboardWindow);
    auto* joysticks = new QMenu(menu);
    buildJoysticksMenu(joysticks);
    menuCommand(COMMAND_JOYSTICKS)->setMenu(joysticks);
    auto* memory = new QMenu(menu);
    buildMemoryMenu(memory);
    menuCommand(COMMAND_MEMORY)->setMenu(memory);

    menu->addSeparator();
    QMenu* volume = menu->addMenu(QStringLiteral("Volume"));
    auto* volumes = new QActionGroup(volume);
    for (int percent : VOLUMES) {
        // arg() replaces only the %1, so 75 reads "75 %".
        QAction* action = volume->addAction(QStringLiteral("%1 %").arg(percent));
        action->setCheckable(true);
        // Ticked once, from the volume in force when the menu is built; a volume that is not in
        // VOLUMES leaves all entries unticked.
        action->setChecked(percent == audioVolume());
        action->setActionGroup(volumes);
        QObject::connect(action, &QAction::triggered, [percent] {
            setAudioVolume(percent);
            desktop.settings.window.volumePercent = percent;
            saveSettings();
        });
    }
    // Reads the real state at each opening, since the sound may have started or stopped without
    // this item.
    QObject::connect(menu, &QMenu::aboutToShow, [sound] { sound->setChecked(soundPlaying()); });
}
