#include "cli/Commands.h"

namespace korvo::cli {

QString HelpText() {
    return QStringLiteral(
        R"(Usage: korvoctl [--host ADDR[:PORT] | --serial DEVICE [--baud N] | --usb]
                [--lang en|zh] [--timeout SEC] [--retry N] [--trace] COMMAND ...

Scriptable control of a 16x16 conference DSP processor, and offline work on preset files.

Device (one is needed by every command that talks to a processor):
  --host ADDR[:PORT]   network link, TCP port 8080 unless given
  --serial DEVICE      serial link (/dev/ttyUSB0), --baud N (115200 unless given)
  --usb                the USB HID device
Other options:
  --lang en|zh         language of the failure messages (en unless given)
  --timeout SEC        give up when the device does not answer a step within SEC seconds
                       (default 10); for discover: the silence that ends the search
  --retry N            open the link again up to N times when it cannot be opened or is lost
                       (pauses of 1, 2, 4 ... 10 s); edits the device missed are sent again
  --trace              print the wire traffic (TX/RX hex lines) to standard error
  --help               this text

Commands:
  discover [--interface ADDR/PREFIX]
        addresses of the devices that answer the discovery datagram, one a line. The search
        goes to the directed broadcast address of every IPv4 interface of this computer, or of
        the one interface given (it must lie within one of this computer's interfaces).
        --discovery-port N sends to another UDP port than 6000 (for tests with a simulator).
  dump [--json] [--raw]
        read the system block and the image of program 0 and print every field as KEY=VALUE;
        --json prints one object of raw values (names as strings).
  get [--raw] KEY...
        print values in shown units (raw integers with --raw); KEY may end in .* for a group.
  set [--raw] KEY=VALUE...
        change values as the pages do (ranges, constraints such as high-pass <= low-pass,
        copying to linked channels, register marks), wait until the device acknowledged every
        resulting frame, then print the resulting values.
  recall N              recall program N (1..12) and print its name
  store N NAME          store the current settings as program N under NAME (at most 7 characters)
  export FILE           write the device's current settings as a preset file (.qv is appended
                        when the name holds no .qv)
  import FILE           read a preset file and download it (name frame, then the image write)
  levels [--count N] [--json]
        print the 16 input and 16 output meter bytes as they arrive (until interrupted
        without --count)
  central-commands [--json]
        print the central-control command list: group, name and hex text of every command
        (in the language of --lang)
  camera PROTOCOL CAMERA COMMAND [--speed S] [--preset P] [--print]
        send one camera command through the processor (PROTOCOL visca, pelco-d, pelco-p or
        samsung; COMMAND recall, store, clear, panorama, up, down, left, right, up-left,
        up-right, down-left, down-right, stop, tele, wide, focus-near, focus-far, iris-open,
        iris-close, zoom-stop, focus-stop (VISCA only); --preset 1..64, --speed 1..20 VISCA,
        1..63 others, 20 by default); --print prints the bytes and sends nothing
  gpio export FILE      write the device's six GPIO pins as a .gpio file (.gpio is appended
                        when the name holds no .gpio)
  gpio import FILE      write a .gpio file's pins to the device (register 192)
  gpio show FILE        print the pins of a .gpio file in words
  preset show FILE [--json] [--raw]     print every field of a preset file
  preset set FILE [--raw] KEY=VALUE...  edit a preset file in place (same keys and rules as set)
  preset diff [--raw] A B               the fields that differ, one a line: KEY: A -> B
  preset curve FILE CHANNEL [--json]    the 241 grid frequencies and the summed EQ and crossover
                                        response in dB of CHANNEL (input.N or output.N)

Keys (channels, bands and columns count from 1):
  input.N.name|on|polarity|gain|delay|fbx     input.N.hpf.freq|type|slope   input.N.lpf.*
  input.N.eq.B.freq|gain|q|type|slope (B 1..10)  input.N.gate.threshold|attack|release|ratio
  input.N.comp.threshold|attack|release|ratio  input.N.agc.on|threshold|target|ratio|attack|release
  input.N.source  input.N.gen.wave|level|freq
  output.N.name|on|polarity|gain|delay  output.N.limiter.threshold|attack|release|ratio
  output.N.hpf.*  output.N.lpf.*  output.N.eq.B.*  output.N.mix.C.route|level
        (C 1..18: inputs 1..16, 17 = automixer bus, 18 = echo-cancelled signal)
  automix.input.N.mode|priority|gain  automix.slope|on|output|response|master
  system.language|lock|mute  system.phantom.N  system.sensitivity.N  system.aec.N (17 = automixer)
  system.program.N.name (N 0..12; 0 = current settings; changed by store)
  system.wall.N.icon (N 1..12: LECTERN PROJECTOR VIDEO-CALL MICROPHONE LIGHT SCREEN SPEAKER
        MUSIC TV LAPTOP MEETING PRESENTER CURTAIN CAMERA PHONE POWER DAY NIGHT FILM CLOCK)
  meeting.mode|participants  meeting.input.N.mode|level.a|level.b (CHAIRMAN, FREE; 0 .. -72)
  link.input.N  link.output.N (link group 1..16)
Values are shown as the window shows them: dB, Hz, ms (a unit may follow the number), "OFF",
"1:4", "1:inf", list entries such as Bessel, 24dB, PEQ, Lo_Shf, 4X, FBX2, SINE, LOCAL.
system.lock is read-only. A preset file holds the input, output and automix keys,
system.aec.N and system.program.0.name.

Exit status: 0 success, 1 link, device or file failure, 2 usage error.

Examples:
  korvoctl --host 192.168.16.254 dump --json > room.json
  korvoctl --host 192.168.16.254 set input.3.hpf.freq=100 input.3.gain=-6
  korvoctl --host 192.168.16.254 store 4 Lecture
  korvoctl preset set room.qv output.1.mix.17.route=ON output.1.mix.17.level=-6
)");
}

}  // namespace korvo::cli
