/*
 * Builds the main window, paints the machine's frames in it and turns host key events into keys of
 * the machine. A frame arrives through the machine's showFrame hook as a pixel pointer, which
 * FrameView keeps and paints at Qt's next repaint; keys go the other way, from the view into
 * desktop.session.keys. The window and view pointers live in the shared desktop record, and
 * createMainWindow stores the window there before it adds the menus, because menu builders look
 * their actions up through it. Destroying the window runs shutdownHost, clears both pointers and
 * quits the event loop.
 */
#include "host/main_window.h"

#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/host_options.h"
#include "host/menus.h"
#include "host/notices.h"
#include "host/rewind.h"
#include "host/scan_codes.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/icon/pelmo.xpm"

namespace {

// The drawing area is the 320 x 240 frame plus the one-pixel strip above and left of it that
// the frame does not cover, all scaled by the same whole factor.
constexpr int CLIENT_WIDTH = FRAME_WIDTH + 1;
constexpr int CLIENT_HEIGHT = FRAME_HEIGHT + 1;
// What a window manager's title bar and frame and the menu bar take beyond the drawing area.
constexpr int DECORATION_WIDTH = 16;
constexpr int DECORATION_HEIGHT = 64;

} // namespace

// Holds the keyboard focus and the last frame's address, not a copy of its pixels: the buffer must
// stay valid for as long as this view may repaint from it.
class FrameView final : public QWidget {
  public:
    FrameView(int scale, NativeScanCodes scanCodes) : scanCodes_(scanCodes) {
        setScale(scale);
        setFocusPolicy(Qt::StrongFocus);
        // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
        // rectangle itself; its black fill does, even before the first frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setScale(int scale) {
        scale_ = scale;
        // The minimum size keeps the layout from squeezing the view below the chosen scale;
        // growing beyond it stays possible.
        setMinimumSize(CLIENT_WIDTH * scale, CLIENT_HEIGHT * scale);
        updateGeometry();
        update();
    }
    int scale() const { return scale_; }
    QSize sizeHint() const override { return {CLIENT_WIDTH * scale_, CLIENT_HEIGHT * scale_}; }

    // At least the chosen scale; larger when the view has grown beyond it.
    int shownScale() const {
        // A view of 1000 x 700 gives 1000 / 321 = 3 and 700 / 241 = 2, so the picture is shown at
        // 2.
        return std::clamp(std::min(width() / CLIENT_WIDTH, height() / CLIENT_HEIGHT), 1, MAX_SCALE);
    }

    // The QImage wraps the caller's buffer without copying it, so new contents at the same address
    // need only a repaint; the image is rebuilt when the address changes.
    void showPixels(const uint32_t* pixels) {
        if (pixels != shownPixels_) {
            shownPixels_ = pixels;
            image_ = QImage(reinterpret_cast<const uchar*>(pixels), FRAME_WIDTH, FRAME_HEIGHT,
                            FRAME_WIDTH * 4, QImage::Format_RGB32);
        }
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (shownPixels_ == nullptr) return;
        // The drawing area centred; without smoothing, each pixel of the frame stays a sharp block.
        const int scale = shownScale();
        // The added scale skips the strip left of the frame. At 1000 x 700 and scale 2, left is
        // (1000 - 642) / 2 + 2 = 181 and top is (700 - 482) / 2 + 2 = 111.
        const int left = (width() - CLIENT_WIDTH * scale) / 2 + scale;
        const int top = (height() - CLIENT_HEIGHT * scale) / 2 + scale;
        painter.drawImage(QRect(left, top, FRAME_WIDTH * scale, FRAME_HEIGHT * scale), image_);
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Auto-repeat is left out so that holding the key starts the rewind once; the key still
        // goes on to forwardKey like the others.
        if (event->key() == REWIND_KEY && !event->isAutoRepeat()) holdRewind(true);
        forwardKey(event, true);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == REWIND_KEY && !event->isAutoRepeat()) holdRewind(false);
        forwardKey(event, false);
    }

    // A release that happens while a menu has the keyboard never reaches this view.
    void focusOutEvent(QFocusEvent*) override {
        // Without this a key held when the focus leaves would stay down in the machine, and a
        // rewind would go on with no release to end it.
        forgetHeldKeys(desktop.session.keys);
        holdRewind(false);
    }

    // Tab is a key of the machine's host keyboard, not a move to another widget.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    void forwardKey(QKeyEvent* event, bool down) {
        // Accepted before the auto-repeat check, so that repeats do not travel on to the parent
        // widget either.
        event->accept();
        // Auto-repeat comes as release and press pairs while the key stays down.
        if (event->isAutoRepeat()) return;
        keyboardKeyEvent(desktop.session.keys,
                         dikForKeyEvent(scanCodes_, event->nativeScanCode(), event->key()), down);
    }

    int scale_ = 1;
    NativeScanCodes scanCodes_;
    const uint32_t* shownPixels_ = nullptr;
    QImage image_;
};

// The window takes dropped program files and recordings.
namespace {

class PelmoWindow final : public QMainWindow {
  public:
    PelmoWindow()
        : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                   Qt::WindowCloseButtonHint) {
        setAcceptDrops(true);
    }

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        // Qt delivers a drop only after the drag was accepted here. URLs that are not local files
        // are sorted out later, in openDroppedFiles.
        if (event->mimeData()->hasUrls()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        if (openDroppedFiles(*event->mimeData())) event->acceptProposedAction();
    }
};

// Rebuilds the whole title from the desktop's record, so the program's name and the pause mark can
// change independently of each other.
void showTitle() {
    if (desktop.window.main == nullptr) return;
    QString title = QString::fromLatin1(WINDOW_TITLE);
    if (!desktop.window.titleProgram.isEmpty()) title += QStringLiteral(" - ") + desktop.window.titleProgram;
    if (desktop.window.titlePaused) title += QStringLiteral(" - Paused");
    desktop.window.main->setWindowTitle(title);
}

using MenuBuilder = void (*)(QMenu*);
struct MenuPlace {
    const char* title;
    MenuBuilder build;
};
// Left to right as in the menu bar. Each title must equal the menu text used in MENU_COMMANDS,
// since addMenus matches the two as strings.
constexpr MenuPlace MENUS[] = {
    {"File", buildFileMenu},       {"Edit", buildEditMenu},   {"Machine", buildMachineMenu},
    {"Options", buildOptionsMenu}, {"Debug", buildDebugMenu}, {"Help", buildHelpMenu},
};

// Each menu joins the bar and gets its MENU_COMMANDS items before its builder runs, because
// builders fetch those items with menuCommand, which searches the bar.
void addMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    for (const MenuPlace& place : MENUS) {
        QMenu* menu = bar->addMenu(QString::fromLatin1(place.title));
        menu->setToolTipsVisible(true);
        QObject::connect(menu, &QMenu::aboutToShow, pauseFrames);
        QObject::connect(menu, &QMenu::aboutToHide, resumeFrames);
        for (const MenuCommand& command : MENU_COMMANDS) {
            if (std::string_view(command.menu) != place.title) continue;
            QAction* action = menu->addAction(QString::fromLatin1(command.item));
            action->setData(command.commandId);
            // Keeps Qt on macOS from moving items such as About or Exit into the application menu
            // because of their text.
            action->setMenuRole(QAction::NoRole);
        }
        place.build(menu);
    }
}

// A notice in the status bar, which the window has from its first notice on: the window grows by
// its height then, so that the picture keeps its scale.
void showNoticeInWindow(const std::string& text) {
    if (desktop.window.main == nullptr) return;
    // Asked before statusBar(), which creates the bar when there is none and would make this test
    // always false.
    const bool first = desktop.window.main->findChild<QStatusBar*>() == nullptr;
    desktop.window.main->statusBar()->showMessage(QString::fromStdString(text));
    if (first && !(desktop.window.main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        desktop.window.main->adjustSize();
}

// An empty size stands for no screen; createMainWindow then skips its fit check, and
// scaleForScreen ends at 1.
QSize screenSpace() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().size() : QSize(0, 0);
}

} // namespace

// For 1920 x 1080 the width allows 1440 / 321 = 4 and the height 810 / 241 = 3, so the result is 3
// unless MAX_SCALE is lower.
int scaleForScreen(int availableWidth, int availableHeight) {
    int byWidth = availableWidth * 3 / 4 / CLIENT_WIDTH;
    int byHeight = availableHeight * 3 / 4 / CLIENT_HEIGHT;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_SCALE);
}

// For 1920 x 1080 the width allows 1904 / 321 = 5 and the height 1016 / 241 = 4, so 4 before the
// MAX_SCALE limit.
int largestScaleThatFits(int availableWidth, int availableHeight) {
    int byWidth = (availableWidth - DECORATION_WIDTH) / CLIENT_WIDTH;
    int byHeight = (availableHeight - DECORATION_HEIGHT) / CLIENT_HEIGHT;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_SCALE);
}

bool createMainWindow(int scale, bool fullScreen) {
    const QSize space = screenSpace();
    if (scale == 0) {
        scale = scaleForScreen(space.width(), space.height());
    } else if (!space.isEmpty() && scale > largestScaleThatFits(space.width(), space.height())) {
        const int fits = largestScaleThatFits(space.width(), space.height());
        std::fprintf(stderr, "pelmo: scale %d makes the window larger than the screen (%d x %d); using %d\n",
                     scale, space.width(), space.height(), fits);
        scale = fits;
    }
    auto* window = new PelmoWindow;
    desktop.window.titleProgram.clear();
    desktop.window.titlePaused = false;
    window->setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
    window->setWindowIcon(QIcon(QPixmap(pelmo_xpm)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Must be set before addMenus: menuCommand returns nullptr without a window, and
    // buildOptionsMenu uses its result unchecked.
    desktop.window.main = window;
    desktop.window.frameView =
        new FrameView(scale, nativeScanCodesFor(QGuiApplication::platformName().toLatin1().constData()));
    window->setCentralWidget(desktop.window.frameView);
    addMenus(window);
    // Closing the window destroys it; that releases the keyboard and ends the event loop.
    QObject::connect(window, &QObject::destroyed, [] {
        shutdownHost();
        desktop.window.main = nullptr;
        QCoreApplication::quit();
    });
    desktop.session.machine.host.showFrame = showFrameInWindow;
    fitWindowToMenuBar();
    // May show a kept notice at once, so the window has to be in the record by now;
    // showNoticeInWindow would otherwise drop it.
    setNoticeShower(showNoticeInWindow);
    if (fullScreen) {
        window->showFullScreen();
    } else {
        window->show();
    }
    desktop.window.frameView->setFocus();
    return true;
}

void showProgramInTitle(const QString& path) {
    desktop.window.titleProgram = QFileInfo(path).fileName();
    showTitle();
}

void showPausedInTitle(bool paused) {
    desktop.window.titlePaused = paused;
    showTitle();
}

// Out-of-range scales are clamped to 1 and MAX_SCALE. The view's new minimum comes first, as
// fitWindowToMenuBar reads it.
void setWindowScale(int scale) {
    if (desktop.window.frameView == nullptr) return;
    desktop.window.frameView->setScale(std::clamp(scale, 1, MAX_SCALE));
    fitWindowToMenuBar();
}

void fitWindowToMenuBar() {
    if (desktop.window.main == nullptr || desktop.window.frameView == nullptr) return;
    // The bar's own size hint counts the corner even while it is hidden: the menus' extent, with
    // the margin before the first on both sides, and the corner when it shows.
    QMenuBar* bar = desktop.window.main->menuBar();
    // QRect::right() is the last column inside, hence the + 1. Menus from column 4 to 299 need 300
    // + 4 = 304; a shown corner 90 wide makes it 394. An empty bar leaves left at -1, which counts
    // as 0.
    int left = -1, right = 0;
    for (QAction* menu : bar->actions()) {
        const QRect at = bar->actionGeometry(menu);
        if (left < 0) left = at.left();
        right = std::max(right, at.right() + 1);
    }
    int needed = right + std::max(left, 0);
    // isHidden() rather than isVisible(): createMainWindow calls this before the window is shown,
    // when no child counts as visible yet.
    if (const QWidget* corner = bar->cornerWidget(); corner != nullptr && !corner->isHidden())
        needed += corner->sizeHint().width();
    desktop.window.main->setMinimumWidth(std::max(needed, desktop.window.frameView->minimumWidth()));
    if (!(desktop.window.main->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        desktop.window.main->resize(desktop.window.main->sizeHint());
        desktop.window.main->adjustSize();
    }
}

// The chosen scale, which can be smaller than shownScale() in a maximised or full-screen window; 0
// without a view.
int windowScale() {
    return desktop.window.frameView != nullptr ? desktop.window.frameView->scale() : 0;
}

int shownScale() {
    return desktop.window.frameView != nullptr ? desktop.window.frameView->shownScale() : 0;
}

void setFullScreen(bool on) {
    if (desktop.window.main == nullptr) return;
    if (on) {
        desktop.window.main->showFullScreen();
    } else {
        // A scale picked in full screen did not resize the window, so the normal size is fitted
        // again here.
        desktop.window.main->showNormal();
        desktop.window.main->adjustSize();
    }
}

// The destroyed handler sets the pointer to nullptr, so a window that is already gone is not
// deleted twice.
void destroyMainWindow() {
    if (desktop.window.main != nullptr) delete desktop.window.main;
}

// Leaves desktop.window.main alone; the destroyed handler clears it afterwards. With the view
// pointer gone, late frames are ignored and later notices go to stderr.
void shutdownHost() {
    setNoticeShower(nullptr);
    releaseKeyboardDevice(desktop.session.keys);
    desktop.session.machine.host.showFrame = nullptr;
    desktop.window.frameView = nullptr;
}

void showFrameInWindow(void*, const uint32_t* pixels) {
    if (desktop.window.frameView != nullptr) desktop.window.frameView->showPixels(pixels);
}

// Searches the direct items of each menu, not their submenus, and relies on each entry of the bar
// having a menu, as addMenus gives it. An unknown id yields nullptr.
QAction* menuCommand(int commandId) {
    if (desktop.window.main == nullptr) return nullptr;
    for (QAction* menuAction : desktop.window.main->menuBar()->actions()) {
        for (QAction* action : menuAction->menu()->actions()) {
            if (action->data().toInt() == commandId) return action;
        }
    }
    return nullptr;
}

void handleMenuCommand(int commandId) {
    if (QAction* action = menuCommand(commandId)) action->trigger();
}
