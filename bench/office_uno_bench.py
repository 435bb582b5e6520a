#!/usr/bin/python3
# The UNO work of the remote's two slide buttons, written by hand in
# python3-uno against a headless office of the same installation as the
# office host's: the limit for bench/OfficeClickBench.cpp. At 11, 150 and 500
# slides (the office's first page and the rest added at the end, title and
# text), it times
#   OfficeAddSlide   a new first slide as the host makes one: the first page
#                    duplicated into the second place, then emptied (shapes,
#                    background, notes) and given the layout;
#   OfficeRecolour   the last eleven pages: a solid background of a colour,
#                    then the character colour of every text shape that is not
#                    a title (groups searched);
# ten clicks each on a presentation of its own, REPETITIONS times
# (interleaved at random), and prints the median of each as
# "name/slides milliseconds-per-click".
#
#   bench/office_uno_bench.py [REPETITIONS]
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

PROGRAM = "/usr/lib/libreoffice/program/soffice"
SIZES = (11, 150, 500)
CLICKS = 10
SOLID = uno.Enum("com.sun.star.drawing.FillStyle", "SOLID")
NONE = uno.Enum("com.sun.star.drawing.FillStyle", "NONE")
TITLE_AND_TEXT = 1  # the office's AutoLayout for the host's layout 2


def start_office(profile):
    pipe = "slideremote-unobench-%d" % os.getpid()
    process = subprocess.Popen(
        [PROGRAM, "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--accept=pipe,name=%s;urp;" % pipe,
         "--norestore", "--nologo", "--nodefault", "--nolockcheck", "--headless"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + 60
    while True:
        try:
            context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except NoConnectException:
            if process.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("office_uno_bench.py: the office did not start")
            time.sleep(0.05)
    desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    return process, desktop


def new_presentation(desktop, slides):
    hidden = PropertyValue()
    hidden.Name = "Hidden"
    hidden.Value = True
    document = desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, (hidden,))
    pages = document.DrawPages
    for n in range(1, slides):
        page = pages.insertNewByIndex(n - 1)
        page.Layout = TITLE_AND_TEXT
    return document


def add_slide(document):
    first = document.DrawPages.getByIndex(0)
    document.duplicate(first)
    for i in reversed(range(first.Count)):
        first.remove(first.getByIndex(i))
    background = document.createInstance("com.sun.star.drawing.Background")
    background.FillStyle = NONE
    first.Background = background
    notes = first.NotesPage
    for i in range(notes.Count):
        shape = notes.getByIndex(i)
        if shape.supportsService("com.sun.star.presentation.NotesShape"):
            shape.setString("")
    first.Layout = TITLE_AND_TEXT


def text_shapes(shapes, found):
    for i in range(shapes.Count):
        shape = shapes.getByIndex(i)
        if shape.supportsService("com.sun.star.drawing.GroupShape"):
            text_shapes(shape, found)
        elif (not shape.supportsService("com.sun.star.presentation.TitleTextShape")
              and shape.PropertySetInfo.hasPropertyByName("CharColor")):
            found.append(shape)
    return found


def recolour(document, turn):
    pages = document.DrawPages
    last = range(pages.Count - 11, pages.Count)
    fill = [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF][turn % 5]
    text = [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF][(turn + 2) % 5]
    for index in last:
        page = pages.getByIndex(index)
        background = document.createInstance("com.sun.star.drawing.Background")
        background.FillStyle = SOLID
        background.FillColor = fill
        page.Background = background
    for index in last:
        for shape in text_shapes(pages.getByIndex(index), []):
            shape.CharColor = text


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    profile = tempfile.mkdtemp(prefix="slideremote-unobench-")
    process, desktop = start_office(profile)
    try:
        runs = [(name, slides) for name in ("OfficeAddSlide", "OfficeRecolour") for slides in SIZES
                for _ in range(repetitions)]
        random.shuffle(runs)
        times = {}
        turn = 0
        for key in runs:
            # A presentation of its own for each run, as each benchmark run of the host has.
            document = new_presentation(desktop, key[1])
            start = time.perf_counter()
            for _ in range(CLICKS):
                turn += 1
                add_slide(document) if key[0] == "OfficeAddSlide" else recolour(document, turn)
            times.setdefault(key, []).append((time.perf_counter() - start) * 1000 / CLICKS)
            document.close(True)
        for (name, slides), values in sorted(times.items()):
            print("%s/%d %.3f" % (name, slides, statistics.median(values)))
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
        shutil.rmtree(profile, ignore_errors=True)


main()
