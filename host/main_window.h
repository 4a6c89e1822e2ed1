// The main window: title, menu 101 with its command ids, and the frame view that shows the
// picture at client position (1, 1), scaled by a whole factor, and takes the keyboard.
#pragma once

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
constexpr int COMMAND_LOAD_STATE = 40012;
// In menu order. Load, Save and Load state... act (state_actions.h has the last two); the program
// ends only when the window is closed.
inline constexpr MenuCommand MENU_COMMANDS[] = {
    {"File", "Load", COMMAND_LOAD}, {"File", "Save", 40009},         {"File", "Load state...", 40012},
    {"File", "Exit", 40004},        {"Options", "Sound", 40008},     {"Options", "Graphics", 40003},
    {"Options", "Keyboard", 40010}, {"Options", "Joysticks", 40006}, {"Options", "Memory", 40011},
    {"Help", "About", 40007},
};

extern QMainWindow* mainWindow;

// The largest scale at which the picture takes at most three quarters of the screen each way, leaving
// room for the title bar and menu; at least 1.
int scaleForScreen(int availableWidth, int availableHeight);

// Creates and shows the window, which from then on shows the machine's frames; scale 0 chooses
// from the primary screen. False on failure.
bool createMainWindow(int scale);
// Closes and destroys the window, which runs shutdownHost.
void destroyMainWindow();
// Releases the keyboard source and detaches the picture from the window. Safe to call twice.
void shutdownHost();

// The machine's frames out (MachineHost::showFrame): paints the picture in the window.
void showFrameInWindow(void* context, const uint32_t* pixels);

// What a chosen menu item does, by command id.
void handleMenuCommand(int commandId);
