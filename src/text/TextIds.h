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

// response graph and EQ band panels
// Band kinds of the type drop-down: peaking, low shelf, high shelf.
inline constexpr int kTextEqPeaking = 20600;
inline constexpr int kTextEqLowShelf = 20601;
inline constexpr int kTextEqHighShelf = 20602;
// Shelf slopes: 6 dB/oct, 12 dB/oct.
inline constexpr int kTextEqSlope6 = 20603;
inline constexpr int kTextEqSlope12 = 20604;
// Captions over the panel's fields.
inline constexpr int kTextEqFrequency = 20605;
inline constexpr int kTextEqQ = 20606;
inline constexpr int kTextEqSlope = 20607;
inline constexpr int kTextEqGain = 20608;
// Band box caption, followed by the band number.
inline constexpr int kTextEqBand = 20609;
// Gallery section of the graph and panels.
inline constexpr int kTextGalleryGraph = 20610;
// end of response graph and EQ band panels

// main window
// Top bar buttons.
inline constexpr int kTextTopOverview = 20300;
inline constexpr int kTextTopInput = 20301;
inline constexpr int kTextTopOutput = 20302;
inline constexpr int kTextTopMute = 20303;
inline constexpr int kTextTopLoad = 20304;
inline constexpr int kTextTopSave = 20305;
inline constexpr int kTextTopImport = 20306;
inline constexpr int kTextTopExport = 20307;
inline constexpr int kTextTopSetting = 20308;
inline constexpr int kTextTopConnect = 20309;
inline constexpr int kTextTopDisconnect = 20310;
// Program label prefix, followed by the program's name.
inline constexpr int kTextProgramLabel = 20311;
inline constexpr int kTextAboutMenu = 20314;
// Preset file messages.
inline constexpr int kTextFileReadError = 20315;
inline constexpr int kTextMusicFileReadError = 20316;
inline constexpr int kTextMusicFileWriteError = 20317;
// A locked panel refuses the command: message and caption.
inline constexpr int kTextLocked = 20318;
inline constexpr int kTextTips = 20319;
// end of main window

// window dialogs
// Connect dialog.
inline constexpr int kTextConnectTitle = 20400;
inline constexpr int kTextConnect = 20401;
inline constexpr int kTextQuit = 20402;
inline constexpr int kTextUsbGroup = 20403;
inline constexpr int kTextNetworkGroup = 20404;
inline constexpr int kTextAddressLabel = 20405;
inline constexpr int kTextSearch = 20406;
inline constexpr int kTextSearching = 20407;
inline constexpr int kTextWifiGroup = 20408;
inline constexpr int kTextSerialGroup = 20409;
inline constexpr int kTextPortLabel = 20410;
inline constexpr int kTextBaudLabel = 20411;
// Program list and program name.
inline constexpr int kTextLoad = 20420;
inline constexpr int kTextSave = 20421;
inline constexpr int kTextCancel = 20422;
inline constexpr int kTextProgramNumber = 20423;
inline constexpr int kTextProgramColumn = 20424;
inline constexpr int kTextOpenLinkFirst = 20425;
inline constexpr int kTextWarningCaption = 20426;
inline constexpr int kTextSelectLoadGroup = 20427;
inline constexpr int kTextSelectSaveGroup = 20428;
inline constexpr int kTextSelectCaption = 20429;
inline constexpr int kTextProgramNameTitle = 20430;
inline constexpr int kTextProgramNameLabel = 20431;
inline constexpr int kTextOk = 20432;
// Rights notice.
inline constexpr int kTextNoticeTitle = 20440;
inline constexpr int kTextNoticeRights = 20441;
inline constexpr int kTextNoticeError = 20442;
inline constexpr int kTextNoticeNoCode = 20443;
// About box.
inline constexpr int kTextAboutTitle = 20445;
inline constexpr int kTextAboutVersion = 20446;
// end of window dialogs

// korvoctl: commands that did not complete, file and discovery failures.
// %1 the command, %2 the reason.
inline constexpr int kTextDidNotComplete = 20550;
// %1 seconds.
inline constexpr int kTextNoReplyWithin = 20551;
inline constexpr int kTextProgramChanged = 20552;
// %1 a list of keys.
inline constexpr int kTextApplied = 20553;
inline constexpr int kTextNotApplied = 20554;
inline constexpr int kTextDeviceError = 20555;
inline constexpr int kTextLinkClosed = 20556;
// %1 the interfaces asked.
inline constexpr int kTextNoDeviceAnswered = 20557;
// %1 the number of bytes.
inline constexpr int kTextFileTooShort = 20558;
inline constexpr int kTextFileTooLong = 20559;
// %1 the version text found.
inline constexpr int kTextUnknownVersion = 20560;
inline constexpr int kTextNotRegularFile = 20561;
inline constexpr int kTextFileReadOnly = 20562;
// %1 the system's reason.
inline constexpr int kTextCannotOpen = 20563;
// %1 the program number.
inline constexpr int kTextProgramSettings = 20564;
inline constexpr int kTextImageWrite = 20565;
// %1 the system's reason.
inline constexpr int kTextCannotWriteOutput = 20580;
inline constexpr int kTextLockedHint = 20581;
// %1 the number of bytes read.
inline constexpr int kTextFileLongerThan = 20582;
// A GPIO file field out of range: %1 the pin, %2 the field, %3 the value, %4 the values allowed.
inline constexpr int kTextGpioFieldRange = 20583;
inline constexpr int kTextGpioFieldDirection = 20584;
inline constexpr int kTextGpioFieldControlType = 20585;
inline constexpr int kTextGpioFieldActive = 20586;
inline constexpr int kTextGpioFieldTrigger = 20587;
inline constexpr int kTextGpioFieldChannels = 20588;
inline constexpr int kTextGpioFieldStepLevel = 20589;
inline constexpr int kTextGpioFieldSceneCount = 20590;
inline constexpr int kTextGpioFieldCommand = 20591;
// end of korvoctl

// backup and restore
// %1 the folder, %2 the file (or the system's reason).
inline constexpr int kTextBackupTargetNotEmpty = 21200;
inline constexpr int kTextBackupWriteFailed = 21201;
inline constexpr int kTextBackupNoManifest = 21202;
inline constexpr int kTextBackupBadManifest = 21203;
inline constexpr int kTextBackupMissingFile = 21204;
inline constexpr int kTextBackupFileMismatch = 21205;
inline constexpr int kTextBackupBadContent = 21206;
inline constexpr int kTextItemCurrentRead = 21210;
inline constexpr int kTextItemProgramRead = 21211;
inline constexpr int kTextItemWrittenBack = 21212;
inline constexpr int kTextItemProgramWritten = 21213;
inline constexpr int kTextItemSystemWritten = 21214;
inline constexpr int kTextItemCurrentWritten = 21215;
inline constexpr int kTextBackupPartly = 21216;
inline constexpr int kTextBackupDone = 21220;
inline constexpr int kTextBackupNotDone = 21221;
inline constexpr int kTextBackupDiffers = 21222;
inline constexpr int kTextStepReadCurrent = 21230;
inline constexpr int kTextStepRecall = 21231;
inline constexpr int kTextStepWriteBack = 21232;
inline constexpr int kTextStepWriteProgram = 21233;
inline constexpr int kTextStepReadBack = 21234;
inline constexpr int kTextStepWriteSystem = 21235;
inline constexpr int kTextStepWriteCurrent = 21236;
inline constexpr int kTextStepCheckCurrent = 21237;
inline constexpr int kTextStepOf = 21238;
inline constexpr int kTextDiffProgram = 21240;
inline constexpr int kTextDiffCurrent = 21241;
inline constexpr int kTextDiffName = 21242;
inline constexpr int kTextDiffCurrentName = 21243;
inline constexpr int kTextDiffRegister = 21244;
inline constexpr int kTextBackupAudible = 21250;
inline constexpr int kTextRestoreAudible = 21251;
inline constexpr int kTextContinuePrompt = 21252;
inline constexpr int kTextNotConfirmed = 21253;
inline constexpr int kTextProgramsNotCompared = 21254;
inline constexpr int kTextBackupNotAFolder = 21400;
inline constexpr int kTextBackupParentNotAFolder = 21401;
inline constexpr int kTextBackupCannotCreate = 21402;
inline constexpr int kTextBackupNotPutInPlace = 21403;
inline constexpr int kTextLiveSettingsKept = 21404;
inline constexpr int kTextPutBackByImport = 21405;
inline constexpr int kTextPutBackOffered = 21406;
inline constexpr int kTextPutBackButton = 21407;
inline constexpr int kTextNotNow = 21408;
inline constexpr int kTextPutBackQuestion = 21409;
inline constexpr int kTextPutBackDone = 21410;
inline constexpr int kTextInterruptedBy = 21411;
inline constexpr int kTextLiveSettingsNotKept = 21412;
inline constexpr int kTextOnDeviceNow = 21420;
inline constexpr int kTextProgramFromBackup = 21421;
inline constexpr int kTextProgramAsBefore = 21422;
inline constexpr int kTextProgramNameOnly = 21423;
inline constexpr int kTextProgramUnknown = 21424;
inline constexpr int kTextCurrentAsBefore = 21425;
inline constexpr int kTextCurrentOfProgram = 21426;
inline constexpr int kTextCurrentPartly = 21427;
inline constexpr int kTextCurrentFromBackup = 21428;
inline constexpr int kTextCurrentUnknown = 21429;
inline constexpr int kTextSystemAsBefore = 21430;
inline constexpr int kTextSystemFromBackup = 21431;
inline constexpr int kTextSystemPartly = 21432;
inline constexpr int kTextSystemUnknown = 21433;
inline constexpr int kTextRestoreNeverWrites = 21434;
inline constexpr int kTextCurrentOfProgramPartly = 21435;
inline constexpr int kTextBackupProgramPhrase = 21436;
inline constexpr int kTextBackupCurrentPhrase = 21437;
// end of backup and restore

// channel pages
// Group and row headings.
inline constexpr int kTextGainHeading = 20700;
inline constexpr int kTextXover = 20701;
inline constexpr int kTextHighPassRow = 20702;
inline constexpr int kTextLowPassRow = 20703;
inline constexpr int kTextDynamics = 20704;
inline constexpr int kTextGateRow = 20705;
inline constexpr int kTextCompRow = 20706;
inline constexpr int kTextAutoGainHeading = 20707;
inline constexpr int kTextLimiter = 20708;
inline constexpr int kTextDelay = 20709;
inline constexpr int kTextEqHeading = 20710;
inline constexpr int kTextGraphHeading = 20711;
// Column headings.
inline constexpr int kTextFreq = 20715;
inline constexpr int kTextType = 20716;
inline constexpr int kTextSlope = 20717;
inline constexpr int kTextThreshold = 20718;
inline constexpr int kTextAttack = 20719;
inline constexpr int kTextRelease = 20720;
inline constexpr int kTextRatio = 20721;
inline constexpr int kTextTarget = 20722;
// Delay units.
inline constexpr int kTextMilliseconds = 20725;
inline constexpr int kTextMetres = 20726;
inline constexpr int kTextFeet = 20727;
// Crossover types 0..2: Linkwitz-Riley, Bessel, Butterworth.
inline constexpr int kTextCrossoverType = 20730;
// Crossover slopes: 12, 18, 24, 36, 48 dB/oct.
inline constexpr int kTextSlope12 = 20735;
inline constexpr int kTextSlope18 = 20736;
inline constexpr int kTextSlope24 = 20737;
inline constexpr int kTextSlope36 = 20738;
inline constexpr int kTextSlope48 = 20739;
// Release times 0..5 of the gate, compressor and limiter: "2X" ... "32X".
inline constexpr int kTextRelease2X = 20740;
// EQ buttons and the reset question (caption: kTextTips).
inline constexpr int kTextEqReset = 20750;
inline constexpr int kTextEqBypass = 20751;
inline constexpr int kTextEqResetQuestion = 20752;
// Automatic gain switch positions.
inline constexpr int kTextSwitchOff = 20755;
inline constexpr int kTextSwitchOn = 20756;
// end of channel pages
// matrix and automatic mixer
// Title of the matrix page (a device text; the label carrying it stays hidden).
inline constexpr int kTextMixerTitle = 400;
// Heading of the matrix page.
inline constexpr int kTextMatrixHeading = 20800;
// Select-all button: while not everything is routed, and while everything is.
inline constexpr int kTextSelectAll = 20801;
inline constexpr int kTextDeselectAll = 20802;
// Half buttons: outputs 1-8 and 9-16.
inline constexpr int kTextUpperHalf = 20803;
inline constexpr int kTextLowerHalf = 20804;
// Column names of the automixer bus and the echo-cancelled signal.
inline constexpr int kTextAutoMixColumn = 20805;
inline constexpr int kTextEchoColumn = 20806;
// Level editor window title; %1 is the output number 1..16.
inline constexpr int kTextLevelEditorTitle = 20807;
// Heading hint of the level editor.
inline constexpr int kTextLevelEditorHint = 20808;
// Automatic mixer page: heading, global labels, strip label (%1 = input 1..16), buttons.
inline constexpr int kTextAutoMixHeading = 20810;
inline constexpr int kTextAutoMixGain = 20811;
inline constexpr int kTextAutoMixSlope = 20812;
inline constexpr int kTextAutoMixResponse = 20813;
inline constexpr int kTextAutoMixStrip = 20814;
inline constexpr int kTextAutoMixAuto = 20815;
inline constexpr int kTextAutoMixSwitch = 20816;
inline constexpr int kTextAutoMixOutput = 20817;
// end of matrix and automatic mixer
// Central-control command list, camera tracking.
inline constexpr int kTextCommandFilter = 21000;
inline constexpr int kTextCopy = 21001;
inline constexpr int kTextNoCommandMatches = 21002;
// end of command list and camera tracking
// Reconnect, edits not applied, transfer progress.
inline constexpr int kTextReconnecting = 21100;
inline constexpr int kTextAutoReconnectMenu = 21101;
inline constexpr int kTextUnsentTitle = 21102;
inline constexpr int kTextUnsentIntro = 21103;
inline constexpr int kTextSendAgain = 21104;
inline constexpr int kTextDiscard = 21105;
inline constexpr int kTextInputNumber = 21106;
inline constexpr int kTextOutputNumber = 21107;
inline constexpr int kTextFieldName = 21108;
inline constexpr int kTextFieldLevel = 21109;
inline constexpr int kTextFieldOther = 21110;
inline constexpr int kTextFieldCompressor = 21111;
inline constexpr int kTextFieldGate = 21112;
inline constexpr int kTextFieldCrossover = 21113;
inline constexpr int kTextFieldEqBand = 21114;
inline constexpr int kTextFieldAgc = 21115;
inline constexpr int kTextFieldSource = 21116;
inline constexpr int kTextFieldLimiter = 21117;
inline constexpr int kTextFieldRouting = 21118;
inline constexpr int kTextRegisterGeneric = 21119;
inline constexpr int kTextRegisterLanguage = 21120;
inline constexpr int kTextRegisterGlobalOutput = 21121;
inline constexpr int kTextRegisterTracking = 21122;
inline constexpr int kTextRegisterInputLinks = 21123;
inline constexpr int kTextRegisterOutputLinks = 21124;
inline constexpr int kTextRegisterMeeting = 21125;
inline constexpr int kTextRegisterWallPanel = 21126;
inline constexpr int kTextRegisterInputSettings = 21127;
inline constexpr int kTextRegisterAutoMix = 21128;
inline constexpr int kTextRegisterEcho = 21129;
inline constexpr int kTextRegisterGpio = 21130;
inline constexpr int kTextEditPlace = 21131;
inline constexpr int kTextProgressReports = 21132;
inline constexpr int kTextProgressBytes = 21133;
inline constexpr int kTextProgressRetrying = 21134;
inline constexpr int kTextProgressCancel = 21135;
inline constexpr int kTextUndoMore = 21140;
inline constexpr int kTextUndoMenu = 21141;
inline constexpr int kTextRedoMenu = 21142;
inline constexpr int kTextUndoNothing = 21143;
inline constexpr int kTextRedoNothing = 21144;
inline constexpr int kTextMenuBackup = 21145;
inline constexpr int kTextMenuRestore = 21146;
inline constexpr int kTextBackupWritten = 21147;
inline constexpr int kTextRestoreFinished = 21148;
// end of reconnect texts

// acknowledged delivery: refusals, overdue replies and the names of what was refused
// %1 names what was refused (one of kTextRefusedStore ..).
inline constexpr int kTextDeviceRefused = 21300;
// %1 counts the waits that ran out.
inline constexpr int kTextDeviceNoReply = 21301;
inline constexpr int kTextRefusedStore = 21302;      // %1 program
inline constexpr int kTextRefusedImport = 21303;
inline constexpr int kTextRefusedRecall = 21304;     // %1 program
inline constexpr int kTextRefusedInput = 21305;      // %1 input, %2..%3 bytes
inline constexpr int kTextRefusedOutput = 21306;     // %1 output, %2..%3 bytes
inline constexpr int kTextRefusedRegister = 21307;   // %1 register id
inline constexpr int kTextRefusedCamera = 21308;
inline constexpr int kTextRefusedMicEntry = 21309;
inline constexpr int kTextRefusedClearAll = 21310;
inline constexpr int kTextRefusedName = 21311;       // %1 program
inline constexpr int kTextRefusedInputRecord = 21312;   // %1 input
inline constexpr int kTextRefusedOutputRecord = 21313;  // %1 output
inline constexpr int kTextRefusedRead = 21314;
inline constexpr int kTextCameraNotConfirmed = 21315;
inline constexpr int kTextRefusedOther = 21316;
// korvoctl's report: items sent without an answer; why a command failed on a refusal.
inline constexpr int kTextReportNotConfirmed = 21317;
inline constexpr int kTextDeviceRefusedIt = 21318;
// The resync dialog: %1 the place, %2 the operator's bytes, %3 the device's bytes now.
inline constexpr int kTextUnsentConflict = 21320;
inline constexpr int kTextUnsentStore = 21321;  // %1 program
inline constexpr int kTextUnsentImport = 21322;
inline constexpr int kTextKeptForLink = 21323;
inline constexpr int kTextChannelCopyKept = 21324;
inline constexpr int kTextUnsentCameraEntry = 21325;  // %1 microphone
// end of acknowledged delivery texts

// undo of a value the device changed since (caption: kTextTips)
// %1 names what changed (places of the step, as in the Undo menu item).
inline constexpr int kTextUndoChangedSince = 21500;
inline constexpr int kTextRedoChangedSince = 21501;
inline constexpr int kTextUndoAnyway = 21502;
inline constexpr int kTextRedoAnyway = 21503;
inline constexpr int kTextKeepDeviceValue = 21504;
// end of undo texts

// Link texts: each kind's failure, the link state, the connect dialog's address and list texts
// (21600..21609), and the words of each way a link fails (21610..21629).
inline constexpr int kTextSerialFailure = 21600;
inline constexpr int kTextUsbFailure = 21601;
inline constexpr int kTextNetworkFailure = 21602;
inline constexpr int kTextSerialPortOpenError = 21603;  // the port's own complaint, shown first
inline constexpr int kTextLinkConnected = 21604;
inline constexpr int kTextLinkNotConnected = 21605;
inline constexpr int kTextAddressInvalid = 21606;
inline constexpr int kTextNoEntry = 21607;
inline constexpr int kTextLinkErrorNoTransport = 21610;
inline constexpr int kTextLinkErrorSerialSpeed = 21611;  // %1 the speed
inline constexpr int kTextLinkErrorSerialSetup = 21612;
inline constexpr int kTextLinkErrorSerialLost = 21613;
inline constexpr int kTextLinkErrorTimeout = 21614;
inline constexpr int kTextLinkErrorRefused = 21615;
inline constexpr int kTextLinkErrorHostNotFound = 21616;
inline constexpr int kTextLinkErrorPeerClosed = 21617;
inline constexpr int kTextLinkErrorNetwork = 21618;
inline constexpr int kTextLinkErrorUsbNotFound = 21619;
inline constexpr int kTextLinkErrorUsbOpen = 21620;
inline constexpr int kTextLinkErrorUsbRemoved = 21621;
inline constexpr int kTextLinkErrorNoEcho = 21622;  // %1 the error's words
// %1 the device's link, %2 korvod's address, %3 its process id
inline constexpr int kTextHeldByDaemon = 21623;
// end of link texts

// Texts of the device's numbering used by dialogs, the GPIO page and the central-control list
// (values as the device numbers them).
inline constexpr int kTextCentralCallMode = 300;
inline constexpr int kTextCentralSaveMode = 301;
inline constexpr int kTextCentralCallScenario = 302;
inline constexpr int kTextCentralSaveScenario = 303;
inline constexpr int kTextCentralMute = 304;
inline constexpr int kTextCentralNonMute = 305;
inline constexpr int kTextCentralToggleMute = 306;
inline constexpr int kTextCentralMuteGroupIn = 307;
inline constexpr int kTextCentralMuteGroupOut = 308;
inline constexpr int kTextCentralStepGroupIn = 309;
inline constexpr int kTextCentralStepGroupOut = 310;
inline constexpr int kTextCentralVolumeUp = 311;
inline constexpr int kTextCentralVolumeDown = 312;
inline constexpr int kTextCentralLevelGroupIn = 313;
inline constexpr int kTextCentralLevelGroupOut = 314;
inline constexpr int kTextChannelCopyTitle = 350;
inline constexpr int kTextChannelCopySource = 351;
inline constexpr int kTextChannelCopyTarget = 352;
inline constexpr int kTextChannelCopyInput = 353;
inline constexpr int kTextChannelCopyOutput = 354;
inline constexpr int kTextChannelCopyButton = 355;
inline constexpr int kTextChannelEntry = 108;      // "通道" / "Channel", then the number
inline constexpr int kTextChannelCopyEntry = 356;  // the same words for the other three lists
inline constexpr int kTextInputCopied = 200;
inline constexpr int kTextOutputCopied = 201;
inline constexpr int kTextWallPanelTitle = 211;  // "墙板" / "Pane"
inline constexpr int kTextGeneratorTitle = 150;
inline constexpr int kTextGeneratorFrequency = 151;
inline constexpr int kTextGeneratorLevel = 152;
inline constexpr int kTextGeneratorFirstButton =
    153;                                      // Sine, White, Pink, Analog input, Signal Generator
inline constexpr int kTextWaiting = 210;      // "请等候......" / "Waiting......"
inline constexpr int kTextDownloading = 212;  // "正在下载......." / "Downloading......."
inline constexpr int kTextCentralTitle = 316;
inline constexpr int kTextCameraTrackingTitle = 206;
inline constexpr int kTextTrackingGroup = 500;
inline constexpr int kTextTrackingThreshold = 501;  // 501..506: the tracking rows
inline constexpr int kTextTrackingEnable = 507;
inline constexpr int kTextMicGroup = 508;
inline constexpr int kTextMicNumber = 509;
inline constexpr int kTextMicPriority = 510;
inline constexpr int kTextCameraPosition = 511;
inline constexpr int kTextCameraNumber = 512;
inline constexpr int kTextCameraProtocol = 513;
inline constexpr int kTextCameraGroup = 514;
inline constexpr int kTextCameraSpeed = 515;
inline constexpr int kTextCameraTele = 518;
inline constexpr int kTextCameraWide = 519;
inline constexpr int kTextCameraSetPreset = 520;
inline constexpr int kTextCameraCallPreset = 521;
inline constexpr int kTextCameraClearPreset = 522;
inline constexpr int kTextCameraSetOverall = 523;
inline constexpr int kTextCameraFocusFar = 524;
inline constexpr int kTextCameraFocusNear = 525;
inline constexpr int kTextCameraIrisOpen = 526;
inline constexpr int kTextCameraIrisClose = 527;
inline constexpr int kTextCameraSaved = 528;
inline constexpr int kTextCameraCalled = 529;
inline constexpr int kTextCameraCleared = 530;
inline constexpr int kTextCameraSet = 531;
inline constexpr int kTextCameraClearAll = 532;
inline constexpr int kTextCameraCaption = 214;
inline constexpr int kTextGpioTitle = 102;
inline constexpr int kTextGpioDirection = 103;
inline constexpr int kTextGpioActive = 105;
// The GPIO dialog's labels and list entries.
inline constexpr int kTextGpioControlType = 104;
inline constexpr int kTextGpioPreset = 106;
inline constexpr int kTextGpioTriggerType = 107;
inline constexpr int kTextGpioStep = 109;
inline constexpr int kTextGpioInputs = 110;
inline constexpr int kTextGpioOutputs = 111;
inline constexpr int kTextGpioRoute = 112;
inline constexpr int kTextGpioGain = 113;
inline constexpr int kTextGpioMuteUnmute = 114;
inline constexpr int kTextGpioCommand = 115;
inline constexpr int kTextGpioLowLevelTrigger = 118;
inline constexpr int kTextGpioOutputType = 122;
inline constexpr int kTextGpioLowTriggerHighCancel = 124;
inline constexpr int kTextGpioOutputLow = 126;
inline constexpr int kTextGpioOutputHigh = 127;
inline constexpr int kTextGpioLevel = 128;
inline constexpr int kTextGpioMute = 129;
inline constexpr int kTextGpioPositivePulse = 134;
inline constexpr int kTextGpioNegativePulse = 135;
inline constexpr int kTextGpioSaveAs = 119;
inline constexpr int kTextGpioOpen = 120;
inline constexpr int kTextGpioSave = 121;
inline constexpr int kTextGpioWriteError = 130;
inline constexpr int kTextGpioReadError = 131;
inline constexpr int kTextGpioShortFile = 132;
inline constexpr int kTextGpioSaved = 133;

// Values of a field in step names and unsent-work lines.
// %1 the place ("Input 3: crossover"), %2 the value before, %3 the value after.
inline constexpr int kTextEditChange = 21520;
inline constexpr int kTextUnitDb = 21521;
inline constexpr int kTextUnitHz = 21522;
// Fields named in a step on their own (the others by their piece: "EQ band 4").
inline constexpr int kTextFieldHighPass = 21530;
inline constexpr int kTextFieldLowPass = 21531;
inline constexpr int kTextFieldGain = 21532;
inline constexpr int kTextFieldDelay = 21533;
// end of field value texts

// setting dialogs
inline constexpr int kTextMenuMeeting = 20900;
inline constexpr int kTextMenuWallPanel = 20901;
// System settings dialog: window text, page title, row and section titles.
inline constexpr int kTextSystemWindow = 20910;
inline constexpr int kTextSystemTitle = 20911;
inline constexpr int kTextFbxRow = 20912;
inline constexpr int kTextPhantomRow = 20913;
inline constexpr int kTextSensitivityRow = 20914;
inline constexpr int kTextAecSection = 20915;
inline constexpr int kTextAecLocal = 20916;
inline constexpr int kTextAecRemote = 20917;
inline constexpr int kTextAecAutoMixer = 20918;
// Column head; %1 is the input number 1..16.
inline constexpr int kTextInputColumn = 20919;
inline constexpr int kTextOff = 20920;
inline constexpr int kTextOn = 20921;
// %1 is the suppressor 1..4.
inline constexpr int kTextFbxEntry = 20922;
// %1 is 0, -10 .. -40.
inline constexpr int kTextDbEntry = 20923;
// Meeting mode page (Chinese in both languages).
inline constexpr int kTextMeetingMode = 20930;
inline constexpr int kTextMeetingCount = 20931;
inline constexpr int kTextChairmanMode = 20932;
inline constexpr int kTextFreeMode = 20933;
inline constexpr int kTextMeetingInput = 20934;
inline constexpr int kTextMeetingSeat = 20935;
inline constexpr int kTextMeetingLevelA = 20936;
inline constexpr int kTextMeetingLevelB = 20937;
// end of setting dialogs
// korvod: the service's answers; %1 the detail.
inline constexpr int kTextServerNoToken = 21700;
inline constexpr int kTextServerNotPanel = 21701;
inline constexpr int kTextServerLocked = 21702;
inline constexpr int kTextServerTooLarge = 21703;
inline constexpr int kTextServerBadRequest = 21704;
inline constexpr int kTextServerNotFound = 21705;
inline constexpr int kTextServerTooManyClients = 21706;
inline constexpr int kTextServerNotApplied = 21707;
inline constexpr int kTextServerNoLink = 21708;
inline constexpr int kTextServerMethod = 21709;
inline constexpr int kTextServerLengthRequired = 21710;
inline constexpr int kTextServerHeadTooLarge = 21711;

}  // namespace korvo::text
