// Test support: drops files onto an X window as a desktop file manager does, through the
// XDND protocol, so that a test reaches the application's drop code through the real
// window system (and JUCE's own XDND target code) rather than by calling it.
//
//   quillby_test_xdnd_drop [--timeout-ms N] [--hover] <target-window> <x> <y> <file>...
//   quillby_test_xdnd_drop --leave <target-window>
//
// x and y are root (screen) coordinates. Without an option the files are dropped there;
// with --hover the drag stops over that point (nothing is dropped, no XdndLeave), so that
// the test can look at what the application shows while files hover; --leave then ends
// such a hover. Exits 0 when the target took part to the end; 2 when the window cannot
// take drops, 3 when it refused them, 4 when it stopped answering (each with a line on
// stderr); an X error (a window that is gone, say) ends it with Xlib's own message.
// Plain Xlib, no JUCE.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Far beyond what a drop takes, even in a sanitizer build on a busy machine; --timeout-ms
// sets another limit for each wait.
int timeoutMs = 60000;
// The newest protocol version this source speaks; the target's XdndAware may ask for less.
constexpr long kOurVersion = 5;

Display* display = nullptr;
Window source = None, target = None;

Atom atom (const char* name) { return XInternAtom (display, name, False); }

// What a file manager puts into text/uri-list: "file://" and the path, with everything but
// the unreserved characters and the ones a path may hold as they are percent-encoded.
std::string fileUri (const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path)
    {
        const auto c = static_cast<unsigned char> (ch);
        if (std::isalnum (c) != 0 || std::strchr ("-._~!$&'()*+,;=:@/", c) != nullptr)
            uri += static_cast<char> (c);
        else
            uri += { '%', hex[c >> 4], hex[c & 15] };
    }
    return uri;
}

void sendToTarget (Atom type, long l1, long l2, long l3, long l4)
{
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long> (source);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    XSendEvent (display, target, False, NoEventMask, &e);
    XFlush (display);
}

// What the target has said so far.
struct Heard
{
    int statuses = 0;
    bool accepted = false;
    bool finished = false;
    bool finishedWithTheDrop = false; // in XdndFinished from version 5 on
    int dataRequests = 0;
} heard;

std::vector<Atom> offeredTypes;
std::string uriList, plainPaths;

void answerSelectionRequest (const XSelectionRequestEvent& request)
{
    XEvent reply {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None; // a refusal, unless a type we offer was asked for
    // An old requestor names no property: the target's name is used then.
    const Atom property = request.property != None ? request.property : request.target;
    const std::string* text = nullptr;
    if (request.target == atom ("text/uri-list"))
        text = &uriList;
    else if (std::find (offeredTypes.begin(), offeredTypes.end(), request.target) != offeredTypes.end())
        text = &plainPaths;
    if (request.target == atom ("TARGETS"))
    {
        XChangeProperty (display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (offeredTypes.data()), static_cast<int> (offeredTypes.size()));
        reply.xselection.property = property;
    }
    else if (text != nullptr)
    {
        XChangeProperty (display, request.requestor, property, request.target, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (text->data()), static_cast<int> (text->size()));
        reply.xselection.property = property;
        ++heard.dataRequests;
    }
    XSendEvent (display, request.requestor, False, NoEventMask, &reply);
    XFlush (display);
}

void handle (const XEvent& e)
{
    if (e.type == SelectionRequest)
        answerSelectionRequest (e.xselectionrequest);
    else if (e.type == ClientMessage && e.xclient.message_type == atom ("XdndStatus"))
    {
        ++heard.statuses;
        heard.accepted = (e.xclient.data.l[1] & 1) != 0;
    }
    else if (e.type == ClientMessage && e.xclient.message_type == atom ("XdndFinished"))
    {
        heard.finished = true;
        heard.finishedWithTheDrop = (e.xclient.data.l[1] & 1) != 0;
    }
}

// Answers the target until the condition holds; false when the time ran out first.
bool serveUntil (const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    while (! condition())
    {
        if (XPending (display) > 0)
        {
            XEvent e;
            XNextEvent (display, &e);
            handle (e);
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        poll (&fd, 1, static_cast<int> (left));
    }
    return true;
}

int fail (int code, const std::string& why)
{
    std::fprintf (stderr, "quillby_test_xdnd_drop: %s\n", why.c_str());
    if (display != nullptr)
        XCloseDisplay (display);
    return code;
}

int usage()
{
    return fail (1, "usage: quillby_test_xdnd_drop [--timeout-ms N] [--hover] <target-window> <x> <y> <file>...\n"
                    "       quillby_test_xdnd_drop --leave <target-window>");
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> args (argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "--timeout-ms")
    {
        timeoutMs = std::max (1, std::atoi (args[1].c_str()));
        args.erase (args.begin(), args.begin() + 2);
    }
    const bool hoverOnly = ! args.empty() && args[0] == "--hover";
    const bool leaveOnly = ! args.empty() && args[0] == "--leave";
    if (hoverOnly || leaveOnly)
        args.erase (args.begin());
    if (leaveOnly ? args.size() != 1 : args.size() < 4)
        return usage();

    display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail (2, "cannot open the X display");
    target = static_cast<Window> (std::strtoul (args[0].c_str(), nullptr, 0));
    // Never mapped: it only owns the selection and receives the target's messages.
    source = XCreateWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);

    if (leaveOnly)
    {
        sendToTarget (atom ("XdndLeave"), 0, 0, 0, 0);
        XCloseDisplay (display);
        return 0;
    }

    // The window says which protocol version it speaks; the drag uses the lower of both.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* aware = nullptr;
    if (XGetWindowProperty (display, target, atom ("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &aware) != Success
        || aware == nullptr || format != 32 || count != 1)
        return fail (2, "window " + args[0] + " has no XdndAware property: it takes no drops");
    const long version = std::min (kOurVersion, static_cast<long> (*reinterpret_cast<unsigned long*> (aware)));
    XFree (aware);
    if (version < 3)
        return fail (2, "window " + args[0] + " speaks XDND version " + std::to_string (version) + ", too old");

    const long x = std::strtol (args[1].c_str(), nullptr, 10), y = std::strtol (args[2].c_str(), nullptr, 10);
    for (size_t i = 3; i < args.size(); ++i)
    {
        auto path = args[i];
        if (path[0] != '/')
        {
            char here[4096];
            if (getcwd (here, sizeof (here)) == nullptr)
                return fail (1, "cannot tell the current folder for " + path);
            path = std::string (here) + "/" + path;
        }
        uriList += fileUri (path) + "\r\n";
        plainPaths += path + "\n";
    }

    // The types a file manager offers, the file list first: four of them, so they go into
    // XdndTypeList on the source window (the message itself holds only three).
    offeredTypes = { atom ("text/uri-list"), atom ("text/plain;charset=utf-8"), atom ("UTF8_STRING"), atom ("text/plain") };
    XChangeProperty (display, source, atom ("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (offeredTypes.data()), static_cast<int> (offeredTypes.size()));
    XSetSelectionOwner (display, atom ("XdndSelection"), source, CurrentTime);
    if (XGetSelectionOwner (display, atom ("XdndSelection")) != source)
        return fail (2, "could not own XdndSelection");

    sendToTarget (atom ("XdndEnter"), (version << 24) | 1, static_cast<long> (offeredTypes[0]),
                  static_cast<long> (offeredTypes[1]), static_cast<long> (offeredTypes[2]));
    // JUCE reads the files as soon as the drag enters, and shows the application a hover
    // only when they have arrived before the pointer's position: so the position follows
    // the answer to that first request (JUCE answers the XdndEnter with an XdndStatus
    // before it asks, so every status after this is about the position).
    if (! serveUntil ([] { return heard.dataRequests > 0; }))
        return fail (4, "the target never asked for the dragged files");
    const int statusesBefore = heard.statuses;
    sendToTarget (atom ("XdndPosition"), 0, (x << 16) | (y & 0xFFFF), CurrentTime, static_cast<long> (atom ("XdndActionCopy")));
    if (! serveUntil ([statusesBefore] { return heard.statuses > statusesBefore; }))
        return fail (4, "no XdndStatus for the position");
    if (! heard.accepted)
    {
        sendToTarget (atom ("XdndLeave"), 0, 0, 0, 0);
        return fail (3, "the target refused the drop in its XdndStatus");
    }
    if (hoverOnly)
    {
        XCloseDisplay (display);
        return 0;
    }

    sendToTarget (atom ("XdndDrop"), 0, CurrentTime, 0, 0);
    if (! serveUntil ([] { return heard.finished; }))
        return fail (4, "no XdndFinished after the drop");
    if (version >= 5 && ! heard.finishedWithTheDrop)
        return fail (3, "the target says in its XdndFinished that it did not take the drop");
    XCloseDisplay (display);
    return 0;
}
