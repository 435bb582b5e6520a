#!/usr/bin/python3
# The UNO work of the remote's two slide buttons, written by hand against an
# office of the same installation as the office host's: the other side of
# bench/office_compare.py. A presentation has the office's first page and the
# rest added at the end, title and text.
#   OfficeAddSlide   a new first slide as the host makes one: the first page
#                    duplicated into the second place, then emptied (shapes,
#                    background, notes) and given the layout;
#   OfficeRecolour   the last eleven pages: a solid background of a colour,
#                    then the character colour of every text shape that is not
#                    a title (groups searched).
# In three forms:
#   locked  python3-uno as a competent user writes it: the document's
#           controllers locked around the changes, each page and its text
#           shapes looked up once and kept, one background fill for the eleven
#           pages (each page takes a copy);
#   macro   the same work as a Basic macro kept in the document and run inside
#           the office, one call per click;
#   user    a reference, not a peer: python3-uno as a first script is written,
#           nothing locked, every page and its shapes looked up again on every
#           click, a fill made for each page.
#
# Reads one run a line from its input, "OfficeRecolour 150 locked": ten
# clicks on a presentation of that many slides, answered with the
# milliseconds per click. The presentation is kept from run to run, one for
# all forms (the slides a run adds are removed again after it, untimed), and
# made again when another size is asked for; stderr tells how long each took
# to make.
#
#   bench/office_uno_bench.py [shown]
#
# shown: the presentation in a window of the office on the display; else, as
# the office host makes a presentation nobody sees, one without a window or
# a view (the office keeps a view up to date with every page at each change).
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


class Office:
    """The office's component context and desktop."""


def start_office(profile, shown):
    pipe = "slideremote-unobench-%d" % os.getpid()
    process = subprocess.Popen(
        [PROGRAM, "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--accept=pipe,name=%s;urp;" % pipe,
         "--norestore", "--nologo", "--nodefault", "--nolockcheck"] + ([] if shown else ["--headless"]),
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
    office = Office()
    office.context = context
    office.desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
    return process, office


MACROS = """
Sub AddSlide()
    Dim first As Object, fill As Object, notes As Object, shape As Object
    Dim i As Long
    ThisComponent.lockControllers()
    first = ThisComponent.getDrawPages().getByIndex(0)
    ThisComponent.duplicate(first)
    For i = first.getCount() - 1 To 0 Step -1
        first.remove(first.getByIndex(i))
    Next
    fill = ThisComponent.createInstance("com.sun.star.drawing.Background")
    fill.FillStyle = com.sun.star.drawing.FillStyle.NONE
    first.Background = fill
    notes = first.getNotesPage()
    For i = 0 To notes.getCount() - 1
        shape = notes.getByIndex(i)
        If shape.supportsService("com.sun.star.presentation.NotesShape") Then shape.setString("")
    Next
    first.Layout = %d
    ThisComponent.unlockControllers()
End Sub

Sub TextShapes(shapes As Object, text As Long)
    Dim shape As Object
    Dim i As Long
    For i = 0 To shapes.getCount() - 1
        shape = shapes.getByIndex(i)
        If shape.supportsService("com.sun.star.drawing.GroupShape") Then
            TextShapes(shape, text)
        ElseIf Not shape.supportsService("com.sun.star.presentation.TitleTextShape") Then
            If shape.getPropertySetInfo().hasPropertyByName("CharColor") Then shape.CharColor = text
        End If
    Next
End Sub

Sub Recolour(fillColour As Long, text As Long)
    Dim pages As Object, fill As Object
    Dim i As Long, n As Long
    ThisComponent.lockControllers()
    pages = ThisComponent.getDrawPages()
    n = pages.getCount()
    fill = ThisComponent.createInstance("com.sun.star.drawing.Background")
    fill.FillStyle = com.sun.star.drawing.FillStyle.SOLID
    fill.FillColor = fillColour
    For i = n - 11 To n - 1
        pages.getByIndex(i).Background = fill
    Next
    For i = n - 11 To n - 1
        TextShapes(pages.getByIndex(i), text)
    Next
    ThisComponent.unlockControllers()
End Sub
""" % TITLE_AND_TEXT


class Deck:
    """The presentation the runs share, with what the forms keep of it."""

    def __init__(self, office, slides, shown):
        started = time.perf_counter()
        if shown:
            self.document = office.desktop.loadComponentFromURL("private:factory/simpress", "_blank", 0, ())
        else:
            # As the host makes one nobody sees: no window, no view to keep up to date.
            self.document = office.context.ServiceManager.createInstanceWithContext(
                "com.sun.star.presentation.PresentationDocument", office.context)
            self.document.initNew()
        self.document.lockControllers()
        try:
            pages = self.document.DrawPages
            for n in range(1, slides):
                page = pages.insertNewByIndex(n - 1)
                page.Layout = TITLE_AND_TEXT
        finally:
            self.document.unlockControllers()
        self.slides = slides
        library = self.document.BasicLibraries.createLibrary("SlideremoteBench")
        library.insertByName("Clicks", MACROS)
        provider = self.document.getScriptProvider()
        self.macros = {name: provider.getScript(
            "vnd.sun.star.script:SlideremoteBench.Clicks.%s?language=Basic&location=document" % name)
            for name in ("AddSlide", "Recolour")}
        self.kept = {}
        print("office_uno_bench.py: a presentation of %d slides made in %.1f s"
              % (slides, time.perf_counter() - started), file=sys.stderr, flush=True)

    def fits(self, slides):
        return self.slides == slides and self.document.DrawPages.Count <= slides + slides // 50

    def close(self):
        self.document.close(True)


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


def locked(document, work):
    document.lockControllers()
    try:
        work()
    finally:
        document.unlockControllers()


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


def recolour_user(document, turn):
    pages = document.DrawPages
    fill = COLOURS[turn % 5]
    text = COLOURS[(turn + 2) % 5]
    for index in range(pages.Count - 11, pages.Count):
        background = document.createInstance("com.sun.star.drawing.Background")
        background.FillStyle = SOLID
        background.FillColor = fill
        pages.getByIndex(index).Background = background
    for index in range(pages.Count - 11, pages.Count):
        for shape in text_shapes(pages.getByIndex(index), []):
            shape.CharColor = text


def recolour_locked(deck, turn):
    """deck.kept: the page at each index and its text shapes, filled once."""
    document = deck.document
    pages = document.DrawPages
    count = pages.Count
    kept = deck.kept
    for index in range(count - 11, count):
        if index not in kept:
            page = pages.getByIndex(index)
            kept[index] = (page, text_shapes(page, []))
    text = COLOURS[(turn + 2) % 5]

    def work():
        background = document.createInstance("com.sun.star.drawing.Background")
        background.FillStyle = SOLID
        background.FillColor = COLOURS[turn % 5]
        for index in range(count - 11, count):
            kept[index][0].Background = background
        for index in range(count - 11, count):
            for shape in kept[index][1]:
                shape.CharColor = text

    locked(document, work)


def click(deck, work, form, turn):
    document = deck.document
    if work == "OfficeAddSlide":
        # The pages move on: what was kept by index is no longer theirs.
        deck.kept.clear()
    if form == "macro":
        if work == "OfficeAddSlide":
            deck.macros["AddSlide"].invoke((), (), ())
        else:
            deck.macros["Recolour"].invoke((COLOURS[turn % 5], COLOURS[(turn + 2) % 5]), (), ())
    elif work == "OfficeAddSlide":
        if form == "locked":
            locked(document, lambda: add_slide(document))
        else:
            add_slide(document)
    elif form == "locked":
        recolour_locked(deck, turn)
    else:
        recolour_user(document, turn)


FORMS = ("locked", "macro", "user")


# Between two clicks, untimed, as long as bench/OfficeClickBench.cpp waits.
BETWEEN_CLICKS = 0.0035


def run(deck, work, form, turn):
    """Milliseconds per click of one run."""
    spent = 0.0
    for n in range(CLICKS):
        start = time.perf_counter()
        click(deck, work, form, turn + n)
        spent += time.perf_counter() - start
        time.sleep(BETWEEN_CLICKS)
    spent = spent * 1000 / CLICKS
    if work == "OfficeAddSlide":
        # Untimed: the slides added go again, so that the forms, which share
        # the presentation, each find it at its size.
        pages = deck.document.DrawPages
        for n in range(CLICKS):
            pages.remove(pages.getByIndex(0))
    return spent


def main():
    shown = sys.argv[1:] == ["shown"]
    profile = tempfile.mkdtemp(prefix="slideremote-unobench-")
    process, office = start_office(profile, shown)
    deck = None
    try:
        turn = 0
        for line in sys.stdin:
            work, slides, form = (line.split() + ["locked"])[:3]
            if work not in ("OfficeAddSlide", "OfficeRecolour") or form not in FORMS or int(slides) < 11:
                raise SystemExit("office_uno_bench.py: no such run: " + line.strip())
            if deck is None or not deck.fits(int(slides)):
                if deck is not None:
                    deck.close()
                deck = Deck(office, int(slides), shown)
            print("%.3f" % run(deck, work, form, turn), flush=True)
            turn += CLICKS
    finally:
        try:
            if deck is not None:
                deck.close()
            office.desktop.terminate()
        except Exception:
            pass
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
        shutil.rmtree(profile, ignore_errors=True)


main()
