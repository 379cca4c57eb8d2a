/*
 * Holds the whole help page of korvoctl as one constant and returns it to the caller; nothing is
 * computed, read or printed here. The page is the user's contract for options, commands, key
 * names, value ranges and exit statuses, while the checks behind those promises live with the
 * commands themselves. The two are tied by wording alone: the compiler notices nothing when a
 * limit changes in a command and stays as it was in this text. Scripts are written against these
 * statements, so an edit here has to follow the behaviour of the commands.
 */
#include "cli/Commands.h"

namespace korvo::cli {

QString HelpText() {
    return QStringLiteral(
        R"(Usage: korvoctl [--host ADDR[:PORT] | --serial DEVICE [--baud N] | --usb]
                [--lang en|zh] [--timeout SEC] [--retry N] [--trace] COMMAND ...
       korvoctl --help | --version

Scriptable control of a 16x16 conference DSP processor, and offline work on preset files.

Device (one is needed by every command that talks to a processor):
  --host ADDR[:PORT]   network link, TCP port 8080 unless given (tcp://ADDR[:PORT] too)
  --serial DEVICE      serial link (/dev/ttyUSB0), --baud N (115200 unless given)
  --usb                the USB HID device
Other options:
  --lang en|zh         language of the failure messages (en unless given)
  --timeout SEC        the longest wait for any one reply of the device (the connection, the
                       image, each frame), 0.01 to 3600 seconds (default 10); a long command
                       against a healthy device always finishes. For discover: the silence
                       that ends the search (default 3.2 s)
  --retry N            open the link again up to N times when it cannot be opened or is lost
                       (pauses of 1, 2, 4 ... 10 s); edits the device missed are sent again
  --trace              print the wire traffic (TX/RX hex lines) to standard error
  --help               this text
  --version            the version of korvoctl

Commands:
  discover [--interface ADDR/PREFIX]
        addresses of the devices that answer the discovery datagram, one a line. The search
        goes to the directed broadcast address of every IPv4 interface of this computer
        (never from 127.0.0.1 or 0.0.0.0), or of the one interface given (it must lie within
        one of this computer's interfaces, e.g. 127.0.0.2/32 for a simulator on loopback), and
        ends after 3.2 s without an answer (--timeout). No answer: exit status 1 and the
        interfaces that were asked. --discovery-port N sends to another UDP port than 6000.
  dump [--json] [--raw]
        read the system block and the image of program 0 and print every field as KEY=VALUE;
        --json prints one object of raw values (names as strings).
  get [--raw] KEY...
        print values in shown units (raw integers with --raw); KEY may end in .* for a group.
  set [--raw] [--strict] KEY=VALUE...
        change values as the pages do (ranges, constraints such as high-pass <= low-pass,
        copying to linked channels, register marks), wait until the device acknowledged every
        resulting frame, then print the resulting values. A value stored differently from the
        value asked (rounded, clamped, changed by a rule) is named in a warning; --strict
        refuses it (exit status 2, nothing sent). When the device did not acknowledge every
        edit (no reply, link lost, a program recalled at the device meanwhile) the exit status
        is 1 and the keys applied and not applied are listed. A locked panel refuses set.
  recall N              recall program N (1..12) and print its name
  store N NAME          store the current settings as program N under NAME (1 to 7 bytes,
                        padded with a space to 8 in the name entry; the device receives the 7
                        bytes and zeros); a store whose name went through but not the settings
                        fails (exit 1)
  export FILE           write the device's current settings as a preset file (.qv is appended
                        unless the name ends in .qv). Symbolic links are followed, the file's
                        permissions kept; a read-only file or a device is refused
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
        iris-close, zoom-stop, focus-stop (VISCA only); --preset 1..64, needed by recall, store
        and clear and refused with the others; --speed 1..20 VISCA, 1..63 others, 20 by
        default); --print prints the bytes and sends nothing
  gpio export FILE      write the device's six GPIO pins as a .gpio file (.gpio is appended
                        when the name holds no .gpio)
  gpio import FILE      write a .gpio file's pins to the device (register 192); a file with a
                        field out of its range is refused naming the pin and the field, and
                        each pin gets its own pin index
  gpio show FILE        print the pins of a .gpio file in words
  backup DIR [--yes]    write everything the device holds into the new folder DIR: one preset
        file per program (current.qv, program-01.qv .. program-12.qv), device.blocks (system
        block and camera entries) and manifest.json (device, date, size and SHA-256 of each
        file). DIR must be new or an empty folder, checked before anything is sent. Audible:
        programs 1..12 are recalled one by one, then the current settings are written back.
        The live settings are kept first in DIR.partial-*/current.qv; a backup that fails or is
        stopped (SIGINT, SIGTERM) puts them back and names that file. Asks on a terminal;
        elsewhere it needs --yes
  restore DIR [--yes]   check the whole folder (nothing is sent from a damaged or partial one),
        then write and store programs 1..12 under their names, read each back, write the system
        settings and the current settings, and compare. Audible; asks or needs --yes as backup.
        On a failure or a stop signal it sends nothing more and says per program what the
        device holds. Never written: language, panel lock, global mute, link groups
  diff DIR|FILE [--raw] [--programs [--yes]]
        what a restore of the folder (or an import of the preset file) would change on the
        device, one a line: KEY: DEVICE -> BACKUP (hex bytes where a block has no keys).
        Programs 1..12 are compared only with --programs, which reads them as backup does
  preset show FILE [--json] [--raw]     print every field of a preset file
  preset set FILE [--raw] [--strict] KEY=VALUE...
                                        edit a preset file in place (same keys and rules as set)
  preset diff [--raw] A B               the fields that differ, one a line: KEY: A -> B
  preset curve FILE CHANNEL [--json]    the 241 grid frequencies and the summed EQ and crossover
                                        response in dB of CHANNEL (input.N or output.N)

Keys (channels, bands and columns count from 1):
  input.N.name|on|polarity|gain|delay|fbx     input.N.hpf.freq|type|slope   input.N.lpf.*
  input.N.eq.B.freq|gain|q|type|slope (B 1..10; band 10 has no filter in the window)
  input.N.gate.threshold|attack|release|ratio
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
  link.input.N  link.output.N (link group 1..16; get and dump show the groups the device
        reports. A group set here lasts for one connection: it acts on the other keys of the
        same command, and as in the window every channel starts alone with each connection)
Values are shown as the window shows them: dB, Hz, ms (a unit may follow the number, which may
carry an exponent), "OFF", "1:4", "1:inf", list entries such as Bessel, 24dB, PEQ, Lo_Shf, 4X,
FBX2, SINE, LOCAL.
In plain output a name's control characters show as \xNN and a backslash as \\ (--json gives
names as they are). system.lock is read-only. A preset file holds the input, output and automix keys,
system.aec.N and system.program.0.name.

Exit status: 0 success, 1 link, device or file failure (an output that cannot be written too),
2 usage error.

Examples:
  korvoctl --host 192.168.16.254 dump --json > room.json
  korvoctl --host 192.168.16.254 set input.3.hpf.freq=100 input.3.gain=-6
  korvoctl --host 192.168.16.254 get 'input.3.hpf.*'     (quote wildcards from the shell)
  korvoctl --host 192.168.16.254 store 4 Lecture
  korvoctl preset set room.qv output.1.mix.17.route=ON output.1.mix.17.level=-6
)");
}

}  // namespace korvo::cli
