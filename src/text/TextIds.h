#pragma once

namespace korvo::text {

// Texts that the device's own numbering leaves without an id live from 20000 on, apart from the
// device's range (N and 10000 + N).
inline constexpr int kFirstNewTextId = 20000;

// Spin position outside its range. English "Set Pos Error!"; Chinese is the field's type group
// name followed by " 设定Pos错误!".
inline constexpr int kTextSetPosError = 20001;
// Headings and sample captions of the controls gallery.
inline constexpr int kTextGalleryTitle = 20010;
inline constexpr int kTextGalleryFaders = 20011;
inline constexpr int kTextGalleryMeters = 20012;
inline constexpr int kTextGalleryFields = 20013;
inline constexpr int kTextGalleryButtons = 20014;
inline constexpr int kTextGallerySelectors = 20015;
inline constexpr int kTextGalleryLabels = 20016;
inline constexpr int kTextMute = 20020;
inline constexpr int kTextPolarity = 20021;
inline constexpr int kTextLink = 20022;
inline constexpr int kTextBypass = 20023;
inline constexpr int kTextDisabled = 20024;
inline constexpr int kTextAutoGain = 20025;

// overview page
// Link selector entry; %1 is the group number 1..16.
inline constexpr int kTextLinkEntry = 20100;
// Side captions above the channel strips.
inline constexpr int kTextInputsCaption = 20101;
inline constexpr int kTextOutputsCaption = 20102;
// Side arrow buttons.
inline constexpr int kTextInputsButton = 20103;
inline constexpr int kTextOutputsButton = 20104;
// Lower page switches and the titles of their pages.
inline constexpr int kTextMatrixMixer = 20105;
inline constexpr int kTextAutoMixer = 20106;
// end of overview page

}  // namespace korvo::text
