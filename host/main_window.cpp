#include "host/main_window.h"

#include "host/frame_loop.h"
#include "host/frame_timer.h"
#include "host/host_options.h"
#include "host/keyboard_source.h"
#include "host/load_command.h"
#include "host/rewind.h"
#include "host/scan_codes.h"
#include "host/sound_and_tape.h"
#include "host/state_actions.h"

#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "host/icon/pelmo.xpm"

QMainWindow* mainWindow = nullptr;

namespace {

// The drawing area is the 320 x 240 frame plus the one-pixel strip above and left of it that
// the frame does not cover, all scaled by the same whole factor.
constexpr int CLIENT_WIDTH = FRAME_WIDTH + 1;
constexpr int CLIENT_HEIGHT = FRAME_HEIGHT + 1;

class FrameView final : public QWidget {
  public:
    FrameView(int scale, NativeScanCodes scanCodes) : scale_(scale), scanCodes_(scanCodes) {
        setFixedSize(CLIENT_WIDTH * scale, CLIENT_HEIGHT * scale);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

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
        if (shownPixels_ != nullptr) {
            painter.drawImage(QRect(scale_, scale_, FRAME_WIDTH * scale_, FRAME_HEIGHT * scale_), image_);
        }
    }

    void keyPressEvent(QKeyEvent* event) override {
        // F9 has no VZ key; it starts the tape again from its beginning.
        if (event->key() == Qt::Key_F9 && !event->isAutoRepeat()) restartTape();
        if (handleStateKey(event->key(), event->isAutoRepeat())) return;
        if (event->key() == REWIND_KEY && !event->isAutoRepeat()) holdRewind(true);
        forwardKey(event, true);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (event->key() == REWIND_KEY && !event->isAutoRepeat()) holdRewind(false);
        forwardKey(event, false);
    }

    // A release that happens while a menu has the keyboard never reaches this view.
    void focusOutEvent(QFocusEvent*) override {
        forgetHeldKeys();
        holdRewind(false);
    }

    // Tab is a key of the machine's host keyboard, not a move to another widget.
    bool focusNextPrevChild(bool) override { return false; }

  private:
    void forwardKey(QKeyEvent* event, bool down) {
        event->accept();
        // Auto-repeat comes as release and press pairs while the key stays down.
        if (event->isAutoRepeat()) return;
        keyboardKeyEvent(dikForKeyEvent(scanCodes_, event->nativeScanCode(), event->key()), down);
    }

    int scale_;
    NativeScanCodes scanCodes_;
    const uint32_t* shownPixels_ = nullptr;
    QImage image_;
};

FrameView* frameView = nullptr;

void addMenus(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    QMenu* menu = nullptr;
    for (const MenuCommand& command : MENU_COMMANDS) {
        if (menu == nullptr || menu->title() != command.menu) {
            menu = bar->addMenu(QString::fromLatin1(command.menu));
            QObject::connect(menu, &QMenu::aboutToShow, pauseFrames);
            QObject::connect(menu, &QMenu::aboutToHide, resumeFrames);
        }
        QAction* action = menu->addAction(QString::fromLatin1(command.item));
        action->setData(command.commandId);
        action->setMenuRole(QAction::NoRole);
        int id = command.commandId;
        QObject::connect(action, &QAction::triggered, [id] { handleMenuCommand(id); });
    }
}

} // namespace

int scaleForScreen(int availableWidth, int availableHeight) {
    int byWidth = availableWidth * 3 / 4 / CLIENT_WIDTH;
    int byHeight = availableHeight * 3 / 4 / CLIENT_HEIGHT;
    return std::clamp(std::min(byWidth, byHeight), 1, MAX_SCALE);
}

bool createMainWindow(int scale) {
    if (scale == 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 0, 0);
        scale = scaleForScreen(available.width(), available.height());
    }
    auto* window = new QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                                                Qt::MSWindowsFixedSizeDialogHint);
    window->setWindowTitle(QString::fromLatin1(WINDOW_TITLE));
    window->setWindowIcon(QIcon(QPixmap(pelmo_xpm)));
    window->setAttribute(Qt::WA_DeleteOnClose);
    addMenus(window);
    frameView =
        new FrameView(scale, nativeScanCodesFor(QGuiApplication::platformName().toLatin1().constData()));
    window->setCentralWidget(frameView);
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Closing the window destroys it; that releases the keyboard and ends the event loop.
    QObject::connect(window, &QObject::destroyed, [] {
        shutdownHost();
        mainWindow = nullptr;
        QCoreApplication::quit();
    });
    mainWindow = window;
    hostMachine.host.showFrame = showFrameInWindow;
    window->show();
    frameView->setFocus();
    return true;
}

void destroyMainWindow() {
    if (mainWindow != nullptr) delete mainWindow;
}

void shutdownHost() {
    releaseKeyboardDevice();
    hostMachine.host.showFrame = nullptr;
    frameView = nullptr;
}

void showFrameInWindow(void*, const uint32_t* pixels) {
    if (frameView != nullptr) frameView->showPixels(pixels);
}

void handleMenuCommand(int commandId) {
    if (commandId == COMMAND_LOAD) runLoadCommand();
    if (commandId == COMMAND_SAVE) runSaveStateCommand();
    if (commandId == COMMAND_LOAD_STATE) runLoadStateCommand();
}
