/*
 * Lets a frame into the session's command queue only while a link is connected, and turns the
 * outcome reported later into a message for the user. Both queueing functions go through
 * RequireLink first, so false means the user was already told and nothing was appended.
 */
#include "panels/QueuedFrameMessage.h"

#include <QPointer>
#include <QWidget>

#include "links/LinkTexts.h"
#include "text/TextIds.h"

namespace korvo::panels {

bool RequireLink(AppContext& context, QWidget* page) {
    if (context.Session().IsConnected()) {
        return true;
    }
    context.ShowMessage(page, context.Text(text::kTextWarningCaption),
                        context.Text(text::kTextOpenLinkFirst));
    return false;
}

bool QueueWithMessage(AppContext& context, QWidget* page, protocol::SendData frame, int captionId,
                      int successId) {
    if (!RequireLink(context, page)) {
        return false;
    }
    // Captured when the frame is queued, so the failure text fits that link even if another kind
    // is active when the outcome arrives.
    const links::LinkKind kind = context.Session().ActiveKind();
    QPointer<QWidget> guard(page);
    // The callback can run after the page or the context is destroyed, and a QPointer then reads
    // null: without a context the outcome is dropped, without a page the message still appears.
    QPointer<AppContext> owner(&context);
    frame.done = [owner, guard, kind, captionId, successId](protocol::FrameOutcome outcome) {
        if (owner.isNull()) {
            return;
        }
        AppContext& ctx = *owner;
        switch (outcome) {
            case protocol::FrameOutcome::Answered:
                ctx.ShowMessage(guard.data(), ctx.Text(captionId), ctx.Text(successId));
                return;
            case protocol::FrameOutcome::Refused:
                ctx.NoteRefusalShown();
                ctx.ShowMessage(guard.data(), ctx.Text(captionId),
                                ctx.Text(text::kTextDeviceRefused).arg(ctx.Text(captionId)));
                return;
            case protocol::FrameOutcome::NotConfirmed:
            case protocol::FrameOutcome::NotSent:
                ctx.ShowMessage(guard.data(), ctx.Text(captionId),
                                links::LinkFailureText(kind, ctx.Language()));
                return;
        }
    };
    context.Session().Commands().Append(std::move(frame));
    return true;
}

bool QueueOrRefuse(AppContext& context, QWidget* page, protocol::SendData frame) {
    if (!RequireLink(context, page)) {
        return false;
    }
    context.Session().Commands().Append(std::move(frame));
    return true;
}

}  // namespace korvo::panels
