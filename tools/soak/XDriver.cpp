/*
 * Drives an X display for the window soak through Xlib: XTest fakes pointer motion, button and key
 * events, and window listing walks the root window's children with XQueryTree, reading each one's
 * attributes, position on the screen and name. open must succeed before any other call, since
 * every method works on the display it opens, and the destructor closes it. The input methods end
 * in sync, so the server has handled their events before the caller looks at windows or pixels.
 * Errors about windows that vanish meanwhile go to a process-wide handler that drops them, so a
 * lookup on a gone window simply fails.
 */
#include "XDriver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quillby::soak
{
namespace
{
    // Pixels a drag moves per motion event: small enough that the framework sees a drag
    // begin inside the row it started on.
    constexpr int kDragStep = 6;

    // Reads at most 1024 32-bit units of the property and keeps only 8-bit data, so a property
    // stored in 16- or 32-bit items reads as empty. A None atom, as when windowName's lookup found
    // no atom, gives empty without asking the server, and so does a failed read.
    std::string textProperty (Display* display, Window window, Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (property != None
            && XGetWindowProperty (display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success
            && data != nullptr)
        {
            // With format 8, count is the number of bytes returned.
            if (format == 8)
                text.assign (reinterpret_cast<const char*> (data), count);
            XFree (data);
        }
        return text;
    }

    // The framework writes WM_NAME as UTF8_STRING, and _NET_WM_NAME only where a window
    // manager made that atom: both are read, of any type.
    std::string windowName (Display* display, Window window)
    {
        // Looked up, never made: an atom this run made could make the program believe that a
        // window manager runs.
        const auto name = textProperty (display, window, XInternAtom (display, "_NET_WM_NAME", True));
        // Falls back to WM_NAME when _NET_WM_NAME is missing or empty.
        return ! name.empty() ? name : textProperty (display, window, XA_WM_NAME);
    }

    // Windows that vanish between the listing and the question raise BadWindow: such a
    // window is simply gone, not an error of the run.
    int ignoreErrors (Display*, XErrorEvent*) { return 0; }
} // namespace

XDriver::~XDriver()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

std::string XDriver::open()
{
    display = XOpenDisplay (nullptr);
    // Names the DISPLAY value in the message, or an empty one when the variable is unset.
    if (display == nullptr)
        return "cannot open the X display \"" + std::string (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "") + "\"";
    int event = 0, error = 0, major = 0, minor = 0;
    // Every click, key and move goes through XTest, so a server without it cannot be driven at
    // all.
    if (! XTestQueryExtension (display, &event, &error, &major, &minor))
        return "the X server has no XTest extension";
    // Replaces Xlib's default handler, which would print the error and end the process, for the
    // whole process and not just this display.
    XSetErrorHandler (&ignoreErrors);
    // A window manager makes these before any program starts; a bare X server has neither,
    // and a program that finds them missing at its start never takes a request to close.
    XInternAtom (display, "WM_PROTOCOLS", False);
    XInternAtom (display, "WM_DELETE_WINDOW", False);
    sync();
    return {};
}

std::vector<TopWindow> XDriver::topLevels()
{
    std::vector<TopWindow> found;
    // Keeps only the windows place accepts: viewable and not InputOnly; override-redirect menus
    // and tooltips stay in.
    for (const auto window : rootChildren())
    {
        TopWindow w;
        if (place (window, w))
            found.push_back (w);
    }
    return found;
}

std::vector<unsigned long> XDriver::rootChildren()
{
    std::vector<unsigned long> windows;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // A failed query gives an empty list; the children arrive in stacking order, bottom first.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return windows;
    windows.assign (children, children + count);
    if (children != nullptr)
        XFree (children);
    return windows;
}

std::string XDriver::describeAll()
{
    std::string out;
    for (const auto window : rootChildren())
    {
        XWindowAttributes a {};
        // Unlike topLevels, unmapped windows are listed too; InputOnly windows are skipped since
        // they draw nothing.
        if (XGetWindowAttributes (display, window, &a) == 0 || a.c_class == InputOnly)
            continue;
        Window child = 0;
        int x = 0, y = 0;
        // Translating the window's origin into root coordinates gives its place on the screen; the
        // result is not checked, so a window gone meanwhile shows 0,0.
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
        // Indexed by map_state (IsUnmapped 0, IsUnviewable 1, IsViewable 2); the modulo keeps any
        // other value inside the array.
        static const char* const states[] = { "unmapped", "unviewable", "viewable" };
        out += "    window " + std::to_string (window) + " \"" + windowName (display, window) + "\" " + std::to_string (a.width) + "x"
               + std::to_string (a.height) + " at " + std::to_string (x) + "," + std::to_string (y) + ", " + states[a.map_state % 3]
               + (a.override_redirect ? ", override-redirect" : "") + "\n";
    }
    return out;
}

bool XDriver::place (unsigned long window, TopWindow& into)
{
    XWindowAttributes attributes {};
    // IsViewable needs the window and all its ancestors mapped.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || attributes.c_class == InputOnly)
        return false;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    into.id = window;
    into.name = windowName (display, window);
    into.x = x;
    into.y = y;
    into.width = attributes.width;
    into.height = attributes.height;
    into.overrideRedirect = attributes.override_redirect != 0;
    return true;
}

// Returns the first match in stacking order, so with two windows of the same name the lower one
// wins.
unsigned long XDriver::findByName (const std::string& name)
{
    for (const auto& w : topLevels())
        if (w.name == name)
            return w.id;
    return 0;
}

void XDriver::moveTo (int x, int y)
{
    // Screen -1 means the current screen; XFlush sends without waiting, which is why drag syncs
    // after each move.
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XFlush (display);
}

void XDriver::keyCode (unsigned int code, bool down)
{
    XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
}

void XDriver::setModifiers (int modifiers, bool down)
{
    if ((modifiers & shift) != 0)
        keyCode (XKeysymToKeycode (display, XK_Shift_L), down);
    if ((modifiers & control) != 0)
        keyCode (XKeysymToKeycode (display, XK_Control_L), down);
}

// Modifiers go down before the button and up after it, so the application sees them held on both
// press and release.
void XDriver::click (int x, int y, int button, int modifiers)
{
    moveTo (x, y);
    setModifiers (modifiers, true);
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    setModifiers (modifiers, false);
    sync();
}

void XDriver::drag (int fromX, int fromY, int toX, int toY)
{
    moveTo (fromX, fromY);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    // The press is handled before the first motion, so the drag starts from the pressed state.
    sync();
    const int dx = toX - fromX, dy = toY - fromY;
    // From (100,50) to (160,80): dx 60, dy 30, 60/6 gives 10 moves of 6 by 3 pixels; a 4-pixel
    // drag gives 0, raised to 2. With i equal to steps the last move lands exactly on the target.
    const int steps = std::max (2, std::max (std::abs (dx), std::abs (dy)) / kDragStep);
    for (int i = 1; i <= steps; ++i)
    {
        moveTo (fromX + dx * i / steps, fromY + dy * i / steps);
        sync();
    }
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    sync();
}

void XDriver::key (const std::string& keyName, int modifiers)
{
    const KeySym symbol = XStringToKeysym (keyName.c_str());
    const auto code = XKeysymToKeycode (display, symbol);
    // An unknown name gives NoSymbol and an unmapped keysym gives code 0: the key is dropped and
    // no modifier is pressed.
    if (code == 0)
        return;
    setModifiers (modifiers, true);
    keyCode (code, true);
    keyCode (code, false);
    setModifiers (modifiers, false);
    sync();
}

void XDriver::type (const std::string& text)
{
    for (const char c : text)
    {
        const char plain[2] = { c, 0 };
        const bool upper = c >= 'A' && c <= 'Z';
        // Letters and digits are their own keysym names; a capital uses the same key as its small
        // letter, with Shift. Characters outside these type only where the character itself is a
        // keysym name.
        std::string name = c == ' ' ? "space" : c == '-' ? "minus" : c == '_' ? "underscore" : c == '.' ? "period" : c == '/' ? "slash" : plain;
        key (name, upper || c == '_' ? shift : none);
    }
}

void XDriver::focus (unsigned long window)
{
    XRaiseWindow (display, window);
    // RevertToParent: if the window stops being viewable, the focus passes to its parent.
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    sync();
}

unsigned long long XDriver::pixelDigest (unsigned long window)
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return 0;
    // XGetImage fails for a window not wholly on the screen; the error is dropped and the digest
    // is 0.
    XImage* image = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // FNV-1a over the rows (a row may be padded beyond its pixels).
    unsigned long long digest = 14695981039346656037ull;
    // Hashes only the bytes that hold pixels: at width 100 and 32 bits per pixel that is 400 bytes
    // a row, however long bytes_per_line is.
    const int rowBytes = attributes.width * image->bits_per_pixel / 8;
    for (int y = 0; y < attributes.height; ++y)
    {
        const auto* row = reinterpret_cast<const unsigned char*> (image->data) + (long) y * image->bytes_per_line;
        for (int i = 0; i < rowBytes; ++i)
            digest = (digest ^ row[i]) * 1099511628211ull;
    }
    XDestroyImage (image);
    // 0 means unreadable, so a real digest of 0 is reported as 1.
    return digest == 0 ? 1 : digest;
}

void XDriver::askToClose (unsigned long window)
{
    // A WM_PROTOCOLS ClientMessage carrying WM_DELETE_WINDOW is the ICCCM close request; with no
    // event mask it goes to the client that created the window.
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &e);
    sync();
}

bool XDriver::pointerGrabbedElsewhere()
{
    // Grabbing the root pointer answers AlreadyGrabbed only while another client holds an active
    // grab; a grab of our own is released at once so it cannot block the application. Any other
    // failure counts as no grab.
    const int result = XGrabPointer (display, DefaultRootWindow (display), False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer (display, CurrentTime);
    sync();
    return result == AlreadyGrabbed;
}

void XDriver::sync()
{
    // Waits for the server to handle every request; errors reach the handler and queued events
    // stay queued.
    XSync (display, False);
}
} // namespace quillby::soak
