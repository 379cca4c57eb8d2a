#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace korvo::links {

// The connect dialog's check of a typed network address: digits and dots only, exactly three
// dots, no octet above 255. Empty octets are accepted and count as 0.
bool ValidateDeviceAddress(QStringView text);

// The dotted address a valid text stands for, empty octets written as 0 ("192.168..1" gives
// "192.168.0.1"); nothing when the text is not valid.
std::optional<QString> NormaliseDeviceAddress(QStringView text);

}  // namespace korvo::links
