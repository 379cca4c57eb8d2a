#!/bin/sh
# Widgets reach the device through the session's typed operations only: no file of the window
# (src/pages, src/app, src/controls and the folders they are split into) includes a frame
# builder or the send queue, appends to the queue or marks a register.
# Argument: the source folder.
set -eu
cd "$1/src"
dirs=""
for d in pages panels dialogs app controls; do
    [ -d "$d" ] && dirs="$dirs $d"
done
status=0
found=$(grep -rnE '#include "protocol/(FrameBuilders|SendDataQueue|CameraFrames)\.h"|Commands\(\)\.Append|\.Append\(protocol::' $dirs || true)
if [ -n "$found" ]; then
    echo "a widget builds or queues frames itself:"
    echo "$found"
    status=1
fi
marks=$(grep -rn 'MarkRegister(' $dirs || true)
if [ -n "$marks" ]; then
    echo "a widget marks a register itself:"
    echo "$marks"
    status=1
fi
exit $status
