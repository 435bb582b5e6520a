#!/usr/bin/python3
# The UNO work of the remote's two slide buttons, written by hand in
# python3-uno against a headless office of the same installation as the
# office host's: the other side of bench/office_compare.py. A presentation
# has the office's first page and the rest added at the end, title and text.
#   OfficeAddSlide   a new first slide as the host makes one: the first page
#                    duplicated into the second place, then emptied (shapes,
#                    background, notes) and given the layout;
#   OfficeRecolour   the last eleven pages: a solid background of a colour,
#                    then the character colour of every text shape that is not
#                    a title (groups searched). In two forms: "user", as a user
#                    would write it, walking the pages' shapes on every click;
#                    "kept", keeping each page and its text shapes once looked
#                    up, as the office host does.
#
# Reads one run a line from its input, "OfficeRecolour 150 kept": a new
# presentation of that many slides (untimed), ten clicks, the presentation
# closed again; answers with the milliseconds per click.
#
#   bench/office_uno_bench.py
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.connection import NoConnectException

PROGRAM = "/usr/lib/libreoffice/program/soffice"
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


COLOURS = [0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFFFFFF]


def recolour(document, turn, kept):
    """kept: None to look every page and its shapes up again (as a user
    would write it), or a dict from page index to the page and its text
    shapes, filled once."""
    pages = document.DrawPages
    last = range(pages.Count - 11, pages.Count)
    fill = COLOURS[turn % 5]
    text = COLOURS[(turn + 2) % 5]

    def looked_up(index):
        if kept is None:
            page = pages.getByIndex(index)
            return page, text_shapes(page, [])
        if index not in kept:
            page = pages.getByIndex(index)
            kept[index] = (page, text_shapes(page, []))
        return kept[index]

    for index in last:
        background = document.createInstance("com.sun.star.drawing.Background")
        background.FillStyle = SOLID
        background.FillColor = fill
        looked_up(index)[0].Background = background
    for index in last:
        for shape in looked_up(index)[1]:
            shape.CharColor = text


def run(desktop, work, slides, form, turn):
    """Milliseconds per click of one run."""
    document = new_presentation(desktop, slides)
    kept = {} if form == "kept" else None
    start = time.perf_counter()
    for click in range(CLICKS):
        if work == "OfficeAddSlide":
            add_slide(document)
        else:
            recolour(document, turn + click, kept)
    spent = (time.perf_counter() - start) * 1000 / CLICKS
    document.close(True)
    return spent


def main():
    profile = tempfile.mkdtemp(prefix="slideremote-unobench-")
    process, desktop = start_office(profile)
    try:
        turn = 0
        for line in sys.stdin:
            work, slides, form = (line.split() + ["user"])[:3]
            if work not in ("OfficeAddSlide", "OfficeRecolour") or form not in ("user", "kept"):
                raise SystemExit("office_uno_bench.py: no such run: " + line.strip())
            print("%.3f" % run(desktop, work, int(slides), form, turn), flush=True)
            turn += CLICKS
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
