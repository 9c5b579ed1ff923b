/*
 * Owns the PRIMARY and CLIPBOARD selections of an X display and hands its text to programs that
 * ask for it. The constructor claims both selections before it starts the worker; from then on the
 * worker alone uses the connection, until the destructor has joined it. The worker takes events in
 * turn, answers requests and notes when another client takes a selection over.
 */
#include "SelectionOwner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <stdexcept>

namespace marvolt::test {

namespace {

// How often the worker looks whether it is to stop.
constexpr int PollMilliseconds = 50;

}  // namespace

TSelectionOwner::TSelectionOwner(const std::string& display, std::string text)
    : Text(std::move(text)), Connection(XOpenDisplay(display.c_str())) {
    if (!Connection) throw std::runtime_error("cannot open the test display " + display);
    // A selection belongs to a window, so a tiny one is made for it; it is never mapped and so
    // never seen.
    Holder = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, 1, 1, 0, 0, 0);
    for (const char* name : {"PRIMARY", "CLIPBOARD"}) {
        const Atom selection = XInternAtom(Connection, name, False);
        XSetSelectionOwner(Connection, selection, Holder, CurrentTime);
        // XSetSelectionOwner does not report failure, so the owner is asked for. The question also
        // makes a round trip, after which the server has handled the claim.
        if (XGetSelectionOwner(Connection, selection) != Holder) {
            XCloseDisplay(Connection);
            throw std::runtime_error(std::string("cannot own the selection ") + name);
        }
    }
    Worker = std::thread([this] { Run(); });
}

TSelectionOwner::~TSelectionOwner() {
    Stopping = true;
    // The worker may be using the connection until it ends, so closing comes after the join.
    Worker.join();
    XCloseDisplay(Connection);
}

void TSelectionOwner::Run() {
    pollfd connection{ConnectionNumber(Connection), POLLIN, 0};
    while (!Stopping) {
        // Events that Xlib has already read into its queue no longer make the socket readable, so
        // the queue must be empty before poll, or a request could lie there until the timeout.
        while (XPending(Connection)) {
            XEvent event;
            XNextEvent(Connection, &event);
            // Losing either of the two selections sets this; requests for the other are still
            // answered.
            if (event.type == SelectionClear) Lost = true;
            if (event.type == SelectionRequest) Answer(event);
        }
        poll(&connection, 1, PollMilliseconds);
    }
}

// The text as UTF8_STRING, TEXT or STRING (it is ASCII), and the list of
// those; anything else is refused.
void TSelectionOwner::Answer(const XEvent& event) {
    const XSelectionRequestEvent& request = event.xselectionrequest;
    const Atom utf8 = XInternAtom(Connection, "UTF8_STRING", False);
    const Atom targets = XInternAtom(Connection, "TARGETS", False);
    const Atom text = XInternAtom(Connection, "TEXT", False);
    // Older clients may name no property; by convention the target's name then serves as the
    // property.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = property;
    reply.time = request.time;
    if (request.target == targets) {
        const Atom offered[] = {targets, utf8, text, XA_STRING};
        // For format 32 Xlib expects an array of longs, which Atom matches even where a long has
        // 64 bits. The 4 counts elements, not bytes.
        XChangeProperty(Connection, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 4);
    } else if (request.target == utf8 || request.target == text || request.target == XA_STRING) {
        XChangeProperty(Connection, request.requestor, property,
                        request.target == XA_STRING ? XA_STRING : utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(Text.data()),
                        static_cast<int>(Text.size()));
    } else {
        // A reply without a property tells the requestor that the conversion was refused, so it
        // need not wait for a timeout.
        reply.property = None;
    }
    // Sent after the property is written, because the requestor reads it when this event arrives.
    XSendEvent(Connection, request.requestor, False, NoEventMask,
               reinterpret_cast<XEvent*>(&reply));
    XFlush(Connection);
}

}  // namespace marvolt::test
