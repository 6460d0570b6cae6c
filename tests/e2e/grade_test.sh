#!/usr/bin/env bash
# listcheck-grade over a class of list types: the three examples, list/,
# one that holds, one that does not build, one that crashes and one that
# hangs. The table, the exit status, the JUnit file (valid against the
# schema in tests/grade, and read back), Gradescope's JSON (read back, with
# points of its own), the page in a real browser, the progress bar on a
# terminal, a file left valid by a run killed half-way, the class as one
# archive (Moodle's and Canvas's), and the command line.
#   grade_test.sh SOURCE_DIR LISTCHECK_GRADE
set -uo pipefail
source_dir=$(realpath "$1")
grade=$(realpath "$2")
case_name=grade
work=$(mktemp -d)
source "$(dirname "$0")/lib.sh"
trap 'tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT
table=$work/table.txt

class=$work/class
mkdir -p "$class"
cp -r "$source_dir/examples/"* "$class/"
student=$source_dir/tests/implementations/student
for name in holds broken crash hang same_mistake; do
  mkdir -p "$class/$name"
  cp "$student/"* "$class/$name/"
done
sed -i 's/^bool TakeError(List& list) {/bool TakeError(List\& list) { not C++/' "$class/broken/list.cpp"
# The mistake of take_error_keeps_flag, made by another student.
sed -i 's/^  list.error = false;$//' "$class/same_mistake/list.cpp"
sed -i 's/^  } else if (list.current == list.first) {/  } else if (list.current == list.first \&\& list.count > 2) {/' \
  "$class/crash/list.cpp"
sed -i 's/^void Next(List& list) {/void Next(List\& list) {\n  while (list.count > 1) {\n  }/' \
  "$class/hang/list.cpp"

(cd "$class" && "$grade" --jobs 2 --timeout 200 --junit "$work/class.xml" \
  --json "$work/json" --html "$work/class.html" --markdown "$work/class.md" \
  --work "$work/trees" holds broken crash hang \
  insert_before_does_not_count next_flags_on_arrival take_error_keeps_flag \
  "$source_dir/list" same_mistake) >"$table"
status=$?
cat "$table"
[ "$status" = 1 ] || fail "exit status $status, want 1"

expect_row holds "Igaz Igaz Igaz Igaz egyezik"
expect_row broken "– – – – nem fordult le"
expect_row crash "Igaz Igaz Igaz leállt összeomlott"
expect_row hang "Igaz Igaz Igaz leállt nem tért vissza"
expect_row "insert_befo…es_not_count" "Igaz Hamis Igaz Igaz eltér"
expect_row next_flags_on_arrival "Igaz Igaz Igaz Hamis eltér"
expect_row take_error_keeps_flag "Igaz Igaz Igaz Igaz eltér"
expect_row "$source_dir/list" "Igaz Igaz Igaz Igaz egyezik"
expect_row same_mistake "Igaz Igaz Igaz Igaz eltér"
joined_notes | grep -qxF "take_error_keeps_flag: A megszegett szabály: A TakeError a hibajelző addigi értékét adja, és törli a hibajelzőt." ||
  fail "no line names the rule take_error_keeps_flag breaks"
# The compiler's line names the file as the student knows it.
joined_notes | grep -q "^broken: list.cpp:[0-9]*:[0-9]*: error: " ||
  fail "the build's error does not name list.cpp: $(joined_notes | grep '^broken')"
grep -qxF "9 mappa: 2 rendben, 7 hibás." "$table" || fail "no count line"
# Every line, the notes' too: a word longer than a line has one of its own.
python3 - "$table" <<'PYTHON' || fail "a line of the table is wider than 80 columns"
import sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
assert all(len(line) <= 80 or " " not in line.strip() for line in lines), \
    [line for line in lines if len(line) > 80]
PYTHON

xmllint --noout --schema "$source_dir/tests/grade/junit.xsd" "$work/class.xml" 2>"$work/xmllint.txt" ||
  fail "the JUnit file is not valid: $(cat "$work/xmllint.txt")"
python3 - "$work/class.xml" <<'PYTHON' || fail "the JUnit file does not read back"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
suites = {suite.get("name"): suite for suite in root}
def outcome(case):
    for kind in ("failure", "error", "skipped"):
        if case.find(kind) is not None:
            return kind
    return "passed"
def outcomes(name):
    return [outcome(case) for case in suites[name]]
assert len(suites) == 9, suites.keys()
assert outcomes("holds") == ["passed"] * 6
assert outcomes("broken") == ["error"] + ["skipped"] * 5
assert outcomes("crash") == ["passed"] * 4 + ["error", "error"]
assert outcomes("take_error_keeps_flag") == ["passed"] * 5 + ["failure"]
failure = suites["take_error_keeps_flag"][5].find("failure")
assert failure.get("message").startswith("A TakeError"), failure.get("message")
assert "A legkisebb program" in failure.text
assert (root.get("tests"), root.get("failures"), root.get("errors")) == ("54", "6", "5"), root.attrib
PYTHON

python3 - "$work/json" <<'PYTHON' || fail "the JSON files do not read back"
import json, os, re, sys
files = sorted(os.listdir(sys.argv[1]))
assert len(files) == 9, files
results = {name.split("-", 1)[1][:-5]: json.load(open(os.path.join(sys.argv[1], name)))
           for name in files}
assert results["holds"]["score"] == 6
assert results["broken"]["score"] == 0
deep = results["take_error_keeps_flag"]["tests"][5]
assert deep["name"] == "mély ellenőrzés" and deep["status"] == "failed"
assert deep["score"] == 0 and deep["max_score"] == 1
assert results["take_error_keeps_flag"]["score"] == 5
assert results["holds"]["output"] == "Minden ellenőrzés teljesül."
# A passing deep check says what it checked.
said = results["holds"]["tests"][5]["output"]
assert re.fullmatch(r"minden legfeljebb 4 lépéses program \(\d+ program\), mind a "
                    r"20000 véletlen program \(\d+ lépés, kezdőérték: 1\), a "
                    r"2000 többlistás véletlen program és a 2 hosszú program "
                    r"\(32767 elemig\) egyezett a modellel",
                    said), said
assert results["crash"]["output"].startswith(("A ", "Az ")), results["crash"]["output"]
assert all(isinstance(r["execution_time"], int) and r["execution_time"] >= 1
           for r in results.values())
PYTHON

# The Markdown for a CI job's page: every folder a row, and each that
# failed with its reason and its report.
grep -qxF "9 mappa: 2 rendben, 7 hibás." "$work/class.md" &&
  grep -qE '^\| holds \| Igaz \| Igaz \| Igaz \| Igaz \| egyezik \| [0-9]+,[0-9] s \|$' "$work/class.md" &&
  grep -qx '### same\\_mistake' "$work/class.md" &&
  grep -qF "A 2. lépésnél (InsertBefore(\"b\")) a lista-típus összeomlott:" "$work/class.md" ||
  fail "the Markdown: $(head -c 3000 "$work/class.md")"

# The page in a real browser: every folder a row, the two folders with
# the same mistake one row of the common mistakes, and nothing amiss.
chromium --headless --no-sandbox --disable-gpu --enable-logging=stderr \
  --dump-dom "file://$work/class.html" >"$work/dom.html" 2>"$work/chromium.txt"
python3 - "$work/dom.html" "$source_dir" <<'PYTHON' || fail "the page does not show the class"
import sys
from html.parser import HTMLParser
class Tables(HTMLParser):
    def __init__(self):
        super().__init__()
        self.table, self.rows, self.cell = None, {}, None
    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.table = dict(attrs).get("id")
            self.rows[self.table] = []
        elif tag == "tr" and self.table:
            self.rows[self.table].append([])
        elif tag == "td" and self.table:
            self.rows[self.table][-1].append("")
            self.cell = True
    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None
        elif tag == "table":
            self.table = None
    def handle_data(self, data):
        if self.cell and self.table:
            self.rows[self.table][-1][-1] += data
page = Tables()
page.feed(open(sys.argv[1], encoding="utf-8").read())
# The failing folders first, each a row; those that hold below them.
failing = [row[0] for row in page.rows["hibas"] if row]
holding = [row[0] for row in page.rows["rendben"] if row]
assert len(failing) == 7 and "same_mistake" in failing and "holds" not in failing, failing
assert sorted(holding) == sorted(["holds", sys.argv[2] + "/list"]), holding
common = [row for row in page.rows["kozos"] if row]
assert common[0][0] == "2" and "same_mistake" in common[0][3] and \
    "take_error_keeps_flag" in common[0][3], common
# The list at the failing step drawn: the rules' and the list type's after
# a step that came back, the rules' before one that crashed; none for a
# folder that holds.
class Pictures(HTMLParser):
    def __init__(self):
        super().__init__()
        self.folder, self.figures, self.caption = None, {}, None
    def handle_starttag(self, tag, attrs):
        if tag == "section":
            self.folder = None
        elif tag == "h2":
            self.folder = ""
        elif tag == "figcaption":
            self.caption = ""
        elif tag == "rect" and self.folder:
            self.figures[self.folder][-1][1] += 1
    def handle_endtag(self, tag):
        if tag == "h2" and self.folder is not None:
            self.figures[self.folder] = []
        elif tag == "figcaption":
            self.figures[self.folder].append([self.caption, 0])
            self.caption = None
    def handle_data(self, data):
        if self.caption is not None:
            self.caption += data
        elif self.folder == "" or (self.folder and self.folder not in self.figures):
            self.folder += data
pictures = Pictures()
pictures.feed(open(sys.argv[1], encoding="utf-8").read())
assert pictures.figures["take_error_keeps_flag"] == [
    ["A lépés után, a szabályok szerint", 0], ["A lépés után, a lista-típusban", 0]], \
    pictures.figures["take_error_keeps_flag"]
assert pictures.figures["crash"] == [["A lépés előtt, a szabályok szerint", 1]], \
    pictures.figures["crash"]
assert pictures.figures["insert_before_does_not_count"][1][1] >= 1, pictures.figures
assert pictures.figures["holds"] == [], pictures.figures["holds"]
PYTHON
! grep -E 'CONSOLE|Uncaught|Refused' "$work/chromium.txt" ||
  fail "the browser reported the page"
grep -qF '<p id="osszegzes">9 mappa: 2 rendben, 7 hibás (4 eltér a szabályoktól, 2 leállt vagy nem tért vissza, 1 nem fordult le).</p>' "$work/class.html" ||
  fail "the page does not begin with the counts"
# Laid out at a phone's width and a desktop's: the page itself never
# scrolls sideways (each table and report scrolls in its own box). A copy
# of the page, with a script of the test's own that measures it; the page
# itself has none.
# And every row's deep-check verdict is on the screen, not past the edge
# of its table's box.
for width in 400 1280; do
  sed 's|</body>|<script>document.querySelectorAll("details").forEach(d => d.open = true); document.body.dataset.overflow = document.documentElement.scrollWidth - window.innerWidth; document.body.dataset.verdicts = Math.max(...[...document.querySelectorAll("#hibas tr > :nth-child(6), #rendben tr > :nth-child(6)")].map(c => Math.ceil(c.getBoundingClientRect().right - c.closest(".scroll").getBoundingClientRect().right)));</script></body>|' \
    "$work/class.html" >"$work/measured.html"
  chromium --headless --no-sandbox --disable-gpu --window-size="$width,900" \
    --virtual-time-budget=2000 --dump-dom "file://$work/measured.html" 2>/dev/null >"$work/measured.dom"
  overflow=$(sed -n 's/.*data-overflow="\([-0-9]*\)".*/\1/p' "$work/measured.dom")
  [ -n "$overflow" ] && [ "$overflow" -le 0 ] ||
    fail "at $width px the page is '$overflow' px wider than the window"
  verdicts=$(sed -n 's/.*data-verdicts="\([-0-9]*\)".*/\1/p' "$work/measured.dom")
  [ -n "$verdicts" ] && [ "$verdicts" -le 0 ] ||
    fail "at $width px a deep-check verdict lies '$verdicts' px past its table's box"
done

# On a terminal (standard error a tmux pane): the bar from the start, with
# the parts' build it waits for, and after each folder, and gone when the
# table comes.
bar_shows() { tmux capture-pane -p -t bar | grep -qF "$1"; }
tmux new-session -d -s bar -x 80 -y 10 \
  "cd '$class' && '$grade' --jobs 1 --timeout 200 broken hang >'$work/bar.txt'; touch '$work/bar.end'; sleep 60"
wait_up_to 60 bar_shows "[------------------------------] a közös részek fordítása…" ||
  fail "no line said the parts were being built: $(tmux capture-pane -p -t bar)"
wait_up_to 60 bar_shows "[------------------------------] 0 kész, 0 hibás, 2 hátra" ||
  fail "no bar while the first folder is graded: $(tmux capture-pane -p -t bar)"
wait_up_to 60 bar_shows "[###############---------------] 1 kész, 1 hibás, 1 hátra" ||
  fail "no bar after the first folder: $(tmux capture-pane -p -t bar)"
wait_up_to 200 test -e "$work/bar.end" || fail "the run on a terminal did not end"
! bar_shows "hátra" || fail "the bar is left on the screen"
grep -q "^2 mappa: 0 rendben, 2 hibás.$" "$work/bar.txt" ||
  fail "the run on a terminal wrote no table: $(cat "$work/bar.txt")"
tmux kill-server

# Ninja builds the folders where it is on the PATH (scripts/test installs
# it), unless the user chose a generator.
[ -f "$work/trees/0/build.ninja" ] || fail "the folders were not built with Ninja"

# The parts that do not depend on the list type are built once, and every
# folder links them: its own build compiles none of them.
# They are the user's cache's, which listcheck-deep and the next grading
# share.
parts=$(find "$XDG_CACHE_HOME/listcheck" -maxdepth 2 -name 'parts-*')
[ -f "$parts/deep/libdeep_parts.a" ] || fail "the parts were not built: '$parts'"
! grep -Eq '(console|list_model|wire|fence|checker_parts|serve_parts|deep_parts)\.dir/' "$work/trees/0/.ninja_log" ||
  fail "a folder built the parts again: $(grep -E '\.dir/' "$work/trees/0/.ninja_log")"
# With GCC, the server's entry file takes its headers precompiled.
grep -q -- "-include $parts/serve/.*/cmake_pch.hxx" "$work/trees/0/compile_commands.json" ||
  fail "a folder's server did not take the precompiled headers"

# One folder that holds: status 0, one JSON file, with points of its own;
# built with the generator the user chose.
(cd "$class" && CMAKE_GENERATOR="Unix Makefiles" "$grade" --json "$work/one.json" \
  --points 0,2,2,2,2,10 --work "$work/one" holds) >/dev/null
status=$?
[ "$status" = 0 ] || fail "a folder that holds: exit status $status, want 0"
[ -f "$work/one/0/Makefile" ] && [ ! -e "$work/one/0/build.ninja" ] ||
  fail "CMAKE_GENERATOR was not kept"
python3 -c 'import json, sys; r = json.load(open(sys.argv[1])); assert r["score"] == 18 and r["tests"][5]["max_score"] == 10' \
  "$work/one.json" || fail "the one folder's JSON"

# A kept work folder graded again: the kit's own list/ where another folder
# was before is graded as list/, not as that folder.
(cd "$class" && "$grade" --work "$work/again" broken) >/dev/null
(cd "$class" && "$grade" --work "$work/again" "$source_dir/list") >/dev/null ||
  fail "list/ in a kept work folder: exit status $?, want 0"

# One job grades its folders one after another in one tree, and each is
# graded as itself: a list type in C between two in C++, one of them wrong.
cp -r "$source_dir/tests/implementations/in_c" "$class/in_c"
table=$work/shared.txt
(cd "$class" && "$grade" --jobs 1 --work "$work/shared" take_error_keeps_flag in_c holds) >"$table"
expect_row take_error_keeps_flag "Igaz Igaz Igaz Igaz eltér"
expect_row in_c "Igaz Igaz Igaz Igaz egyezik"
expect_row holds "Igaz Igaz Igaz Igaz egyezik"
[ -f "$work/shared/0/build.ninja" ] && [ ! -e "$work/shared/1" ] ||
  fail "the job did not grade its folders in one tree"
table=$work/table.txt

# The class as one archive, as a course system's "download all
# submissions" gives it: a folder for each student below one that wraps
# them all; one student's sources one folder down, another's only the
# archive that student uploaded.
moodle=$work/moodle/Lista-feladat
anna="$moodle/Kiss Anna_123456_assignsubmission_file_"
bela="$moodle/Nagy Béla_234567_assignsubmission_file_"
mkdir -p "$anna/beadando" "$bela" "$work/upload"
cp "$student/"* "$anna/beadando/"
cp "$source_dir/examples/take_error_keeps_flag/"* "$work/upload/"
(cd "$work/upload" && cmake -E tar cf "$bela/lista.zip" --format=zip .)
(cd "$work/moodle" && cmake -E tar cf "$work/class.zip" --format=zip Lista-feladat)
table=$work/archive.txt
(cd "$work" && "$grade" --jobs 2 --work "$work/from_archive" \
  --grades "$work/grades.csv" class.zip) >"$table"
expect_row "Kiss Anna_123456" "Igaz Igaz Igaz Igaz egyezik"
expect_row "Nagy Béla_234567" "Igaz Igaz Igaz Igaz eltér"
# Without a work folder of the teacher's, the class is unpacked beside its
# archive and kept, made anew on every run: the outputs and the commands
# they print name folders that are still there, the same in every run.
for run in 1 2; do
  (cd "$work" && "$grade" --jobs 2 --junit "$work/moodle.xml" class.zip) \
    >"$work/beside.txt" 2>"$work/beside.err"
  grep -qxF "listcheck-grade: a class.zip kibontva ide: class.listcheck" "$work/beside.err" ||
    fail "run $run: no line says where the class went: $(cat "$work/beside.err")"
done
[ -d "$work/class.listcheck/Lista-feladat/Kiss Anna_123456_assignsubmission_file_/beadando" ] ||
  fail "the class was not kept beside its archive: $(ls "$work")"
grep -qF 'classname="Kiss Anna_123456"' "$work/moodle.xml" &&
  ! grep -E -q '(classname|testsuite name)="[^"]*listcheck-grade-' "$work/moodle.xml" ||
  fail "the JUnit file does not name the kept folders"
# A class of one: the folder below the wrapper is its submission.
mkdir -p "$work/one/Lista-feladat"
cp -r "$anna" "$work/one/Lista-feladat/"
(cd "$work/one" && cmake -E tar cf "$work/one.zip" --format=zip Lista-feladat)
table=$work/one.txt
(cd "$work" && "$grade" --work "$work/from_one" one.zip) >"$table" 2>/dev/null
grep -qxF "1 mappa: 1 rendben, 0 hibás." "$table" ||
  fail "the class of one was not graded: $(cat "$table")"
# The same download unpacked by hand and given as its one folder.
table=$work/unpacked.txt
(cd "$work" && "$grade" --jobs 2 --work "$work/from_folder" moodle/Lista-feladat) >"$table"
expect_row "Kiss Anna_123456" "Igaz Igaz Igaz Igaz egyezik"
expect_row "Nagy Béla_234567" "Igaz Igaz Igaz Igaz eltér"
grep -qxF "2 mappa: 1 rendben, 1 hibás." "$table" || fail "the unpacked download was not graded as its class"
table=$work/archive.txt
# Their grades as Moodle's worksheet takes them back, by participant.
python3 - "$work/grades.csv" <<'PYTHON' || fail "the grades: $(cat "$work/grades.csv")"
import csv, sys
rows = list(csv.DictReader(open(sys.argv[1], encoding="utf-8", newline="")))
got = sorted((r["Identifier"], r["Full name"], r["Grade"], r["Maximum Grade"]) for r in rows)
assert got == [("Participant 123456", "Kiss Anna", "6", "6"),
               ("Participant 234567", "Nagy Béla", "5", "6")], got
assert all(r["Last modified (grade)"].endswith("+00:00") for r in rows), rows
assert [r["Feedback comments"] for r in rows if r["Grade"] == "5"][0].startswith(
    "A megszegett szabály: A TakeError"), rows
PYTHON
[ "$(ls "$bela")" = lista.zip ] || fail "the class's archive was unpacked beside it"
# Canvas's download: every student's files side by side, named by Canvas,
# a folder made for each student in the work folder, and the grades in
# the columns of Canvas's import.
canvas=$work/canvas
mkdir -p "$canvas"
cp "$student/list.h" "$canvas/kissanna_123456_1001_list.h"
cp "$student/list.cpp" "$canvas/kissanna_123456_1002_list.cpp"
printf '<p>nincs lista</p>\n' >"$canvas/szabogabor_LATE_345678_text.html"
(cd "$canvas" && cmake -E tar cf "$work/canvas.zip" --format=zip .)
table=$work/canvas.txt
"$grade" --jobs 2 --work "$work/from_canvas" \
  --canvas-grades "$work/canvas.csv" "$work/canvas.zip" >"$table"
expect_row kissanna_123456 "Igaz Igaz Igaz Igaz egyezik"
expect_row szabogabor_LATE_345678 "– – – – nem fordult le"
python3 - "$work/canvas.csv" <<'PYTHON' || fail "Canvas's grades: $(cat "$work/canvas.csv")"
import csv, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
assert rows[:2] == [["Student", "ID", "Section", "listcheck"],
                    ["Points Possible", "", "", "6"]], rows
assert sorted(rows[2:]) == [["kissanna", "123456", "", "6"],
                            ["szabogabor", "345678", "", "0"]], rows
PYTHON
# The download unpacked and given as a folder: graded the same way, with
# nothing written beside it.
rm "$canvas/kissanna_"*
printf '<a href="x">x</a>\n' >"$canvas/horvathpeter_456789_link.html"
"$grade" --work "$work/from_canvas_folder" "$canvas" >"$table"
expect_row szabogabor_LATE_345678 "– – – – nem fordult le"
expect_row horvathpeter_456789 "– – – – nem fordult le"
[ "$(ls "$canvas" | wc -l)" = 2 ] ||
  fail "Canvas's download was written in: $(ls "$canvas")"
printf 'not an archive\n' >"$work/broken.zip"
said=$("$grade" "$work/broken.zip" 2>&1 >/dev/null)
[ $? = 2 ] && [[ $said == "listcheck-grade: a broken.zip nem bontható ki: "* ]] ||
  fail "a class archive that is none: $said"
table=$work/table.txt

# Killed while the second folder hangs: the first is in a valid file, and
# nothing of the run is left running.
(cd "$class" && exec "$grade" --jobs 1 --junit "$work/killed.xml" \
  --work "$work/killed" holds hang) >/dev/null &
pid=$!
# Killed once the hanging folder's server runs, under its judge.
for ((tries = 0; tries < 3000; tries++)); do
  [ -s "$work/killed.xml" ] && pgrep -f "$work/killed/0/deep/listcheck-serve" >/dev/null && break
  sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
xmllint --noout --schema "$source_dir/tests/grade/junit.xsd" "$work/killed.xml" 2>/dev/null &&
  grep -q 'testsuite name="holds"' "$work/killed.xml" ||
  fail "a run killed half-way left no valid file of the folder done"
left_running() { pgrep -f "$work/killed/" >/dev/null; }
for ((tries = 0; tries < 250 && $(left_running && echo 1 || echo 0) == 1; tries++)); do
  sleep 0.02
done
! left_running || fail "the killed run left $(pgrep -af "$work/killed/")"

# The next run, beside the first one's JSON: one folder fixed, one broken.
cp "$student/list.cpp" "$class/broken/list.cpp"
sed -i 's/^  list.error = false;$//' "$class/holds/list.cpp"
(cd "$class" && "$grade" --jobs 2 --work "$work/trees" --previous "$work/json" \
  --html "$work/again.html" holds broken next_flags_on_arrival) >"$table"
cat "$table"
grep -qxF "A legutóbbi futás óta: 1 javult, 1 elromlott, 1 változatlan, 0 új." "$table" &&
  grep -qxF "Javult: broken." "$table" && grep -qxF "Elromlott: holds." "$table" ||
  fail "the table does not say what changed since the first run"
grep -qF '<p id="valtozas">A legutóbbi futás óta: 1 javult (<a href="#mappa-2">broken</a>), 1 elromlott (<a href="#mappa-1">holds</a>)' "$work/again.html" ||
  fail "the page does not say what changed since the first run"
"$grade" --previous "$work/nothing" holds >/dev/null 2>&1
[ $? = 2 ] || fail "--previous of nothing was not refused"

# The same class in two shards on two machines, merged: one run's table
# and files. By name, the first shard takes broken and
# next_flags_on_arrival, the second holds.
for part in 1 2; do
  (cd "$class" && "$grade" --jobs 2 --work "$work/trees" --shard "$part/2" \
    --results "$work/part$part.txt" holds broken next_flags_on_arrival) >"$work/shard$part.txt"
done
grep -qxF "2 mappa: 1 rendben, 1 hibás." "$work/shard1.txt" &&
  grep -qxF "1 mappa: 0 rendben, 1 hibás." "$work/shard2.txt" ||
  fail "the shards did not take their parts: $(cat "$work/shard1.txt" "$work/shard2.txt")"
"$grade" --merge --junit "$work/merged.xml" --json "$work/merged" \
  "$work/part1.txt" "$work/part2.txt" >"$table"
status=$?
cat "$table"
[ "$status" = 1 ] || fail "the merge's exit status $status, want 1"
expect_row broken "Igaz Igaz Igaz Igaz egyezik"
expect_row next_flags_on_arrival "Igaz Igaz Igaz Hamis eltér"
expect_row holds "Igaz Igaz Igaz Igaz eltér"
grep -qxF "3 mappa: 1 rendben, 2 hibás." "$table" || fail "the merge's count line"
xmllint --noout --schema "$source_dir/tests/grade/junit.xsd" "$work/merged.xml" 2>/dev/null ||
  fail "the merged JUnit is not valid"
[ "$(ls "$work/merged" | wc -l)" = 3 ] || fail "the merge wrote $(ls "$work/merged")"
"$grade" --merge "$work/table.txt" >/dev/null 2>&1
[ $? = 2 ] || fail "a merge of a file that holds no results was not refused"

# Folders the configuration refuses: the reason in the table's own words.
mkdir -p "$class/empty/beadando" "$class/sources_only" "$class/no_namespace"
cp "$student/list.cpp" "$class/sources_only/"
printf 'struct Lista {};\nvoid InsertAfter(Lista& lista);\n' >"$class/no_namespace/list.h"
(cd "$class" && "$grade" --jobs 2 --work "$work/trees" empty sources_only no_namespace) >"$table"
cat "$table"
# A folder with nothing handed in (an empty folder below it at most).
expect_row empty "– – – – nincs beadás"
expect_note empty "nincs beadás"
! grep -q "^empty: .*CMake" "$table" || fail "the empty folder got CMake's words"
expect_row sources_only "– – – – nem fordult le"
expect_note sources_only "A mappában nincs fejléc (.h, .hh vagy .hpp), amely a lista-típust deklarálná"
expect_note no_namespace "A list.h sem a globális névtérben, sem egy általa nyitott névtérben nem deklarál List és ElementText típust"
! grep -q "CMake Error" "$table" || fail "a reason is CMake's heading, not its sentence"

for wrong in "" "--jobs 0 holds" "--timeout x holds" "--junit" "--frobnicate 1 holds" \
  "--points 1,1,1 holds" "--points 1,1,1,1,1,x holds"; do
  # shellcheck disable=SC2086 # the words of each wrong line are its own
  "$grade" $wrong >/dev/null 2>&1
  status=$?
  [ "$status" = 2 ] || fail "'$wrong': exit status $status, want 2"
done
"$grade" --help | grep -q "^használat: listcheck-grade" || fail "--help"

report_result
