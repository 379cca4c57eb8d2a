#pragma once

#include "panels/AppContext.h"
#include "protocol/SendDataQueue.h"

class QWidget;

namespace korvo::panels {

// Queues a frame whose success message waits for the device. Without a link it shows
// "请先联机"/"Please open the Link", queues nothing and returns false. Once the device answered
// the frame it shows text `successId` with caption `captionId`; if the frame is dropped instead
// (link closed or failed) it shows the link's failure text. A page closed meanwhile is not
// touched: the message then has no parent.
bool QueueWithMessage(AppContext& context, QWidget* page, protocol::SendData frame, int captionId,
                      int successId);

// Queues a frame with no message; false (and the link message) without a link.
bool QueueOrRefuse(AppContext& context, QWidget* page, protocol::SendData frame);

// True with a link; else shows "请先联机"/"Please open the Link" and returns false.
bool RequireLink(AppContext& context, QWidget* page);

}  // namespace korvo::panels
