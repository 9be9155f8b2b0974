#pragma once
// The window soak's hands and eyes on the X display: real input events through the XTest
// extension (pointer moves, clicks with Shift or Ctrl held, keys, typed text, drags) and
// the server's list of top-level windows with their names and places. Plain Xlib; the
// owner's thread only.
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace quillby::soak
{
struct TopWindow
{
    unsigned long id = 0;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    bool overrideRedirect = false; ///< a menu or a tooltip rather than a window of its own
};

class XDriver
{
public:
    XDriver() = default;
    ~XDriver();

    /** Opens $DISPLAY; empty on success, otherwise why not. */
    std::string open();

    /** The mapped top-level windows of the server, bottom first. */
    std::vector<TopWindow> topLevels();
    /** Every top-level window, mapped or not, one line each: for a failure report. */
    std::string describeAll();
    /** The mapped top-level window of this exact name; 0 when there is none. */
    unsigned long findByName (const std::string& name);
    /** Its place and size on the screen; false when it is gone or not mapped. */
    bool place (unsigned long window, TopWindow& into);

    enum Modifier
    {
        none = 0,
        shift = 1,
        control = 2
    };
    void moveTo (int x, int y);
    void click (int x, int y, int button = 1, int modifiers = none);
    /** Presses at 'from', moves there in small steps, releases at 'to'. */
    void drag (int fromX, int fromY, int toX, int toY);
    /** A key by its X name ("Return", "Next", "F2", "a"), with modifiers. */
    void key (const std::string& keyName, int modifiers = none);
    /** Types ASCII text key by key. */
    void type (const std::string& text);
    /** Gives the window the keyboard, as a window manager does for the window in front. */
    void focus (unsigned long window);
    /** A digest of the window's pixels now; 0 when they cannot be read. */
    unsigned long long pixelDigest (unsigned long window);
    /** Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW). */
    void askToClose (unsigned long window);
    /** True when another client holds the pointer grabbed (a drag of its own, say). */
    bool pointerGrabbedElsewhere();
    /** Waits until the server has handled everything sent so far. */
    void sync();

private:
    /** The root window's children, bottom first. */
    std::vector<unsigned long> rootChildren();
    void setModifiers (int modifiers, bool down);
    void keyCode (unsigned int code, bool down);
    Display* display = nullptr;
};
} // namespace quillby::soak
