#!/usr/bin/python3
# The office host's two slide buttons against the same UNO work by hand, the
# sides taking turns. The sides are bench/OfficeClickBench.cpp (the remote's
# own commands, through the office host) and the three forms of
# bench/office_uno_bench.py: its peers "locked" (python3-uno as a competent
# user writes it) and "macro" (a Basic macro inside the office, one call per
# click), and "user", a first script, as a reference only. Each side keeps one
# presentation of the size being run, so the sizes are run in turn: the first
# repetition of every size going up, the next going down, and so on; in each,
# every work is run once on each side, the sides in an order turned by one at
# each run, so that a change in the machine's load falls on all alike. Each
# side runs an office of its own, started once.
#
#   bench/office_compare.py [--shown] [--before OTHER_CLICK_BENCH] OFFICE_CLICK_BENCH [REPETITIONS [SLIDES]]
#
# --shown: the offices' windows on the display (run it under xvfb-run), else
# headless. --before: another build's office_click_bench as one more side,
# "before", taking its turn with the rest (the host's ratio against it is a
# reference, for a change's effect). SLIDES: the sizes of the presentations, comma-separated, 11 at
# least (11,1000,3000 unless given).
#
# Prints, for each work and size, the median and the range of each side in
# milliseconds per click, the host's ratio against each form of the script
# (median, and range over the repetitions, each repetition's host run against
# the script's run next to it), and each side's median against its own at the
# smallest size.
import statistics
import subprocess
import sys
from pathlib import Path

WORKS = ("OfficeAddSlide", "OfficeRecolour")
SIDES = ("host", "locked", "macro", "user")
GOALS = {"locked": 1.0, "macro": 1.5}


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
        self.process.wait(120)


def main():
    args = sys.argv[1:]
    shown = bool(args) and args[0] == "--shown"
    if shown:
        args = args[1:]
    before = None
    if len(args) > 1 and args[0] == "--before":
        before, args = args[1], args[2:]
    if not args:
        raise SystemExit("usage: office_compare.py [--shown] [--before OTHER_CLICK_BENCH] OFFICE_CLICK_BENCH "
                         "[REPETITIONS [SLIDES]]")
    sides = SIDES + (("before",) if before else ())
    repetitions = int(args[1]) if len(args) > 1 else 5
    sizes = [int(n) for n in (args[2] if len(args) > 2 else "11,1000,3000").split(",")]
    if min(sizes) < 11:
        raise SystemExit("office_compare.py: the last eleven slides are recoloured: 11 slides at least")
    mode = ["shown"] if shown else []
    host = Side([args[0]] + mode)
    other = Side([before] + mode) if before else None
    script = Side([sys.executable, str(Path(__file__).with_name("office_uno_bench.py"))] + mode)
    try:
        times = {}
        turn = 0
        for repetition in range(repetitions):
            for slides in sizes if repetition % 2 == 0 else list(reversed(sizes)):
                for work in WORKS:
                    order = sides[turn % len(sides):] + sides[:turn % len(sides)]
                    turn += 1
                    for side in order:
                        if side == "host":
                            spent = host.run("%s %d" % (work, slides))
                        elif side == "before":
                            spent = other.run("%s %d" % (work, slides))
                        else:
                            spent = script.run("%s %d %s" % (work, slides, side))
                        times.setdefault((work, slides, side), []).append(spent)
        print("(window %s; ms per click: median [range over %d repetitions])"
              % ("shown" if shown else "hidden, headless", repetitions))
        for work in WORKS:
            for slides in sizes:
                line = "%s/%d" % (work, slides)
                for side in sides:
                    t = times[(work, slides, side)]
                    line += "  %s %.2f [%.2f-%.2f]" % (side, statistics.median(t), min(t), max(t))
                print(line)
                line = "    host ÷"
                for side in sides[1:]:
                    ratios = [h / s for h, s in zip(times[(work, slides, "host")], times[(work, slides, side)])]
                    goal = " (goal ≤ %.1f)" % GOALS[side] if side in GOALS else " (reference only)"
                    line += "  %s %.2f [%.2f-%.2f]%s" % (side, statistics.median(ratios), min(ratios), max(ratios),
                                                         goal)
                print(line)
            for slides in sizes[1:]:
                line = "    %s at %d ÷ at %d:" % (work, slides, sizes[0])
                for side in sides:
                    line += "  %s %.2f" % (side, statistics.median(times[(work, slides, side)]) /
                                          statistics.median(times[(work, sizes[0], side)]))
                print(line + " (goal ≤ 1.3)")
    finally:
        host.close()
        script.close()
        if other:
            other.close()


main()
