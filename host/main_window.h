// The main window: title, the menus with the command ids of menu 101 first, and the frame view
// that shows the picture at client position (1, 1), scaled by a whole factor, and takes the
// keyboard. Made larger (maximised, full screen) the view shows the picture at the largest whole
// factor that fits, centred on black.
#pragma once

#include <QString>
#include <cstdint>

class QAction;
class QMainWindow;

inline constexpr char WINDOW_TITLE[] = "Pelmo - VZ200/300 Emulator";

struct MenuCommand {
    const char* menu;
    const char* item;
    int commandId;
};

constexpr int COMMAND_LOAD = 40001;
constexpr int COMMAND_SAVE = 40009;
constexpr int COMMAND_EXIT = 40004;
constexpr int COMMAND_SOUND = 40008;
constexpr int COMMAND_GRAPHICS = 40003;
constexpr int COMMAND_KEYBOARD = 40010;
constexpr int COMMAND_JOYSTICKS = 40006;
constexpr int COMMAND_MEMORY = 40011;
constexpr int COMMAND_ABOUT = 40007;
// The first items of their menus, in menu order; each menu's file (host/*_menu.cpp) gives them
// their actions and adds its own items after them.
inline constexpr MenuCommand MENU_COMMANDS[] = {
    {"File", "Load", COMMAND_LOAD},
    {"File", "Save", COMMAND_SAVE},
    {"File", "Exit", COMMAND_EXIT},
    {"Options", "Sound", COMMAND_SOUND},
    {"Options", "Graphics", COMMAND_GRAPHICS},
    {"Options", "Keyboard", COMMAND_KEYBOARD},
    {"Options", "Joysticks", COMMAND_JOYSTICKS},
    {"Options", "Memory", COMMAND_MEMORY},
    {"Help", "About", COMMAND_ABOUT},
};

// The largest scale at which the picture takes at most three quarters of the screen each way, leaving
// room for the title bar and menu; at least 1.
int scaleForScreen(int availableWidth, int availableHeight);
// The largest scale at which the window, its title bar and menu included, still fits; at least 1.
int largestScaleThatFits(int availableWidth, int availableHeight);

// Creates and shows the window, which from then on shows the machine's frames; scale 0 chooses
// from the primary screen. A scale too large for the screen is warned about on stderr, and the
// largest that fits is used. False on failure.
bool createMainWindow(int scale, bool fullScreen = false);
// The window's normal size follows the scale at once; maximised or full screen it stays.
void setWindowScale(int scale);
int windowScale();
void setFullScreen(bool on);
// The window at least as wide as its menu bar needs, the corner included, so that no menu hides
// behind the bar's overflow; a normal window takes that width at once.
void fitWindowToMenuBar();
// The title names the program loaded last after WINDOW_TITLE, and says "Paused" while Machine /
// Pause holds the frames: "Pelmo - VZ200/300 Emulator - game.vz - Paused".
void showProgramInTitle(const QString& path);
void showPausedInTitle(bool paused);
// The whole factor the picture is shown at in the view's present size.
int shownScale();
// Closes and destroys the window, which runs shutdownHost.
void destroyMainWindow();
// Releases the keyboard source and detaches the picture from the window. Safe to call twice.
void shutdownHost();

// The machine's frames out (MachineHost::showFrame): paints the picture in the window.
void showFrameInWindow(void* context, const uint32_t* pixels);

// The action of a menu item by command id (MENU_COMMANDS), nullptr without a window.
QAction* menuCommand(int commandId);
// Triggers the item's action, as choosing it does.
void handleMenuCommand(int commandId);
