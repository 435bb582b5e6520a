#!/usr/bin/python3
# The office host's two slide buttons against the same UNO work by hand, the
# sides taking turns: each repetition runs every work and size once on each
# side, the sides one after the other, in one order in even repetitions and
# in the other in odd ones, so that a change in the machine's load falls on
# both alike. The sides are bench/OfficeClickBench.cpp (the remote's own
# commands, through the office host) and bench/office_uno_bench.py, whose
# "Изменить слайды" comes in two forms: as a user would write it ("user") and
# keeping each page's text shapes as the host does ("kept"). Each side runs
# an office of its own, started once.
#
#   bench/office_compare.py OFFICE_CLICK_BENCH [REPETITIONS [SLIDES]]
#
# SLIDES: the sizes of the presentations, comma-separated, 11 at least
# (11,150,500 unless given).
#
# Prints, for each work and size, the medians of the sides in milliseconds
# per click and the host's median against each form of the script.
import random
import statistics
import subprocess
import sys
from pathlib import Path

# The sides of each work: the host first, then the forms of the script.
SIDES = {
    "OfficeAddSlide": ("host", "user"),
    "OfficeRecolour": ("host", "user", "kept"),
}


class Side:
    """A program that answers a line naming a run with its milliseconds per click."""

    def __init__(self, command):
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def run(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise SystemExit("office_compare.py: %s ended at %r" % (self.process.args[0], line))
        return float(answer)

    def close(self):
        self.process.stdin.close()
        self.process.wait(60)


def main():
    if len(sys.argv) < 2:
        raise SystemExit("usage: office_compare.py OFFICE_CLICK_BENCH [REPETITIONS [SLIDES]]")
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    sizes = [int(n) for n in (sys.argv[3] if len(sys.argv) > 3 else "11,150,500").split(",")]
    if min(sizes) < 11:
        raise SystemExit("office_compare.py: the last eleven slides are recoloured: 11 slides at least")
    host = Side([sys.argv[1]])
    script = Side([sys.executable, str(Path(__file__).with_name("office_uno_bench.py"))])
    try:
        times = {}
        for repetition in range(repetitions):
            runs = [(work, slides) for work in SIDES for slides in sizes]
            random.shuffle(runs)
            for work, slides in runs:
                sides = SIDES[work] if repetition % 2 == 0 else tuple(reversed(SIDES[work]))
                for side in sides:
                    if side == "host":
                        spent = host.run("%s %d" % (work, slides))
                    else:
                        spent = script.run("%s %d %s" % (work, slides, side))
                    times.setdefault((work, slides, side), []).append(spent)
        for work in SIDES:
            for slides in sizes:
                medians = {side: statistics.median(times[(work, slides, side)]) for side in SIDES[work]}
                line = "%s/%d host %.2f ms" % (work, slides, medians["host"])
                for side in SIDES[work][1:]:
                    line += "  %s %.2f ms = %.2f" % (side, medians[side], medians["host"] / medians[side])
                print(line)
    finally:
        host.close()
        script.close()


main()
