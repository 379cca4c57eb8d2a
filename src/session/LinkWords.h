#pragma once

#include <QString>

#include "links/LinkError.h"
#include "links/LinkKind.h"
#include "text/Language.h"

namespace korvo::session {

// The operator's words for what the links layer reports, from the string table.

// The failure message of a link kind ("不能打开网络"); empty for LinkKind::None.
QString LinkFailureText(links::LinkKind kind, text::Language language);
// What went wrong ("设备关闭了连接"); empty for LinkError::None.
QString LinkErrorText(const links::LinkFailure& failure, text::Language language);
// The link state label: "设备：已连接" or "设备：未连接".
QString LinkStateText(bool connected, text::Language language);

}  // namespace korvo::session
