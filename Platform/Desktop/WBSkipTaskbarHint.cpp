#include "WBSkipTaskbarHint.h"

#include "WBXcb.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QWidget>
#include <QWindow>

#include <cstdint>

WBSkipTaskbarHint::WBSkipTaskbarHint(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

WBSkipTaskbarHint::~WBSkipTaskbarHint()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool WBSkipTaskbarHint::isFor(const QWidget* window)
{
    if (!window->isWindow() ||
        window->windowFlags() & (Qt::BypassWindowManagerHint | Qt::X11BypassWindowManagerHint))
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool WBSkipTaskbarHint::eventFilter(QObject* watched, QEvent* event)
{
    // A widget's window exists when its show event comes, and is mapped after it. A show from
    // the window manager (the window coming back from the minimized state) keeps the states.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (isFor(widget))
            p_mark(widget);
    }
    return QObject::eventFilter(watched, event);
}

void WBSkipTaskbarHint::p_mark(QWidget* window)
{
    xcb_connection_t* connection = WBXcb::qtConnection();
    const QWindow* handle = window->windowHandle();
    if (!connection || !handle)
        return;
    if (!mState) {
        mState = WBXcb::internAtom(connection, "_NET_WM_STATE");
        mSkipTaskbar = WBXcb::internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    }
    if (mState == XCB_ATOM_NONE || mSkipTaskbar == XCB_ATOM_NONE)
        return;
    // The window manager drops the states of a window it no longer manages; Qt adds its own
    // to those it finds on the window before mapping it.
    const auto id = xcb_window_t(handle->winId());
    WBXcb::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, mState, XCB_ATOM_ATOM, 0, 1024), nullptr));
    QList<xcb_atom_t> states;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        states = QList<xcb_atom_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }
    if (states.contains(mSkipTaskbar))
        return;
    states.append(mSkipTaskbar);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, mState, XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.constData());
}
