#!/usr/bin/python3
"""Runs a command beside a stand-in desktop notification service on the current session bus.

Usage: notification_recorder.py CAPABILITIES -- COMMAND...
CAPABILITIES is a comma-separated list the service reports ("body,body-markup", or "-" for none).
Prints "status N" (the command's exit status), then one JSON line per Notify call received:
[app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout].
"""
import json
import os
import subprocess
import sys
import time


def serve(capabilities, record_path):
    import dbus
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib

    class Recorder(dbus.service.Object):
        count = 0

        @dbus.service.method("org.freedesktop.Notifications", in_signature="susssasa{sv}i", out_signature="u")
        def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
            Recorder.count += 1
            entry = [str(app_name), int(replaces_id), str(app_icon), str(summary), str(body),
                     [str(a) for a in actions], {str(k): str(v) for k, v in hints.items()}, int(expire_timeout)]
            with open(record_path, "a", encoding="utf-8") as out:
                out.write(json.dumps(entry, ensure_ascii=False) + "\n")
            return Recorder.count

        @dbus.service.method("org.freedesktop.Notifications", out_signature="as")
        def GetCapabilities(self):
            return capabilities

        @dbus.service.method("org.freedesktop.Notifications", out_signature="ssss")
        def GetServerInformation(self):
            return ("recorder", "lorimak-tests", "1", "1.2")

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName("org.freedesktop.Notifications", bus)
    Recorder(bus, "/org/freedesktop/Notifications")
    open(record_path + ".ready", "w").close()
    GLib.MainLoop().run()
    del name


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "--serve":
        capabilities = [] if sys.argv[2] == "-" else sys.argv[2].split(",")
        serve(capabilities, sys.argv[3])
        return 0
    capabilities, separator, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    assert separator == "--" and command
    record_path = "%s/recorded-%d.jsonl" % (os.environ.get("TMPDIR", "/tmp"), os.getpid())
    service = subprocess.Popen([sys.executable, __file__, "--serve", capabilities, record_path])
    try:
        deadline = time.time() + 20
        while not os.path.exists(record_path + ".ready"):
            if service.poll() is not None or time.time() > deadline:
                print("status -1 (the recorder did not start)")
                return 1
            time.sleep(0.05)
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        sys.stderr.write(run.stderr.decode("utf-8", "replace"))
        print("status %d" % run.returncode)
        if os.path.exists(record_path):
            with open(record_path, encoding="utf-8") as recorded:
                sys.stdout.write(recorded.read())
    finally:
        service.terminate()
        service.wait()
        for path in (record_path, record_path + ".ready"):
            if os.path.exists(path):
                os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
