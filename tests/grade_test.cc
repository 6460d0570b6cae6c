// The grading command's parts: reading the judge's result file, the table,
// JUnit XML, Gradescope's JSON, and text made valid for them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grade/formats.h"
#include "grade/grade.h"
#include "grade/previous.h"
#include "grade/results.h"
#include "tests/case_name.h"

namespace {

using grade::Deep;
using grade::FolderResult;
using grade::Verdict;

// Each line opens with a word that says which field it belongs to, after a header line that names
// the format. The axioms are numbered 1, 2, 3 and 5, so there is no fourth. The sketch and step
// lines come in pairs, to show that repeated lines are gathered and do not replace one another.
const std::string kResult =
    "listcheck-deep-result 1\n"
    "axiom 1 holds A(z) 1. axióma teljesül? = Igaz\n"
    "axiom 2 fails A(z) 2. axióma teljesül? = Hamis\n"
    "axiom 3 holds A(z) 3. axióma teljesül? = Igaz\n"
    "axiom 5 unfinished A(z) 5. axióma ellenőrzése nem fejeződött be: "
    "memóriahiba (SIGSEGV)\n"
    "deep crashed\n"
    "fault A 2. lépésnél (Next) a lista-típus összeomlott: memóriahiba "
    "(SIGSEGV)\n"
    "rule Minden művelet visszatér.\n"
    "answers 0123456789abcdef\n"
    "sketch list 1 1 0 1 0 0 A lépés előtt, a szabályok szerint\n"
    "sketch element 0 -1 -1 a\n"
    "step 1. InsertAfter(\"a\")\n"
    "step 2. Next\n";

TEST(ReadResultTest, ReadsEachVerdictTheCheckNotFinishedTheRuleAndTheProgram) {
  FolderResult result;
  // Status 1 is the exit status that fits a deep check which found a fault. With a status that
  // contradicts the deep line, the outcome would be kFailedToRun, as the AgreesButExitedOne case
  // below expects.
  grade::ReadResult(kResult, 1, result);
  // Verdicts are stored by position, not by axiom number: axiom 5 sits at index 3. Later tests
  // that set verdicts[3] mean axiom 5.
  EXPECT_EQ(result.verdicts,
            (std::array{Verdict::kHolds, Verdict::kFails, Verdict::kHolds,
                        Verdict::kUnfinished}));
  EXPECT_EQ(result.unfinished,
            "A(z) 5. axióma ellenőrzése nem fejeződött be: memóriahiba "
            "(SIGSEGV)");
  EXPECT_EQ(result.deep, Deep::kCrashed);
  EXPECT_EQ(result.deep_rule, "Minden művelet visszatér.");
  EXPECT_EQ(result.deep_fault,
            "A 2. lépésnél (Next) a lista-típus összeomlott: memóriahiba "
            "(SIGSEGV)");
  // The word "step" gives way to two spaces of indent and every line keeps its line end, so the
  // program can be printed as it stands.
  EXPECT_EQ(result.deep_program, "  1. InsertAfter(\"a\")\n  2. Next\n");
  EXPECT_EQ(result.deep_answers, "0123456789abcdef");
  // Here just the leading word "sketch" goes. What follows stays in its raw form, numbers
  // included, for whoever draws the sketch later.
  EXPECT_EQ(result.deep_sketches,
            "list 1 1 0 1 0 0 A lépés előtt, a szabályok szerint\n"
            "element 0 -1 -1 a\n");
  // A search, not a comparison: it pins that a failed axiom's sentence reaches the report without
  // the "axiom 2 fails" before it, and leaves the rest of the report free to change.
  EXPECT_NE(result.bench_report.find("A(z) 2. axióma teljesül? = Hamis\n"),
            std::string::npos);
}

// A refused case still states a header and a namespace, since the reader must hand back usable
// values along with its error. text_reading has a default so that cases without a "text" line can
// leave it out.
struct SettingsCase {
  std::string name;
  std::string text;
  std::string header;
  std::string list_namespace;
  bool refused;
  std::string text_reading = "";
};

class FolderSettingsTest : public testing::TestWithParam<SettingsCase> {};

TEST_P(FolderSettingsTest, TakesPlainNamesOverTheKitsAndRefusesTheRest) {
  // The second argument holds the kit's own values. A setting that the text does not give comes
  // back from there, which is why the Empty case expects "list.h" and "kit".
  const kit::FolderSettings settings =
      kit::ReadFolderSettings(GetParam().text, {"list.h", "kit", "", ""});
  EXPECT_EQ(settings.header, GetParam().header);
  EXPECT_EQ(settings.list_namespace, GetParam().list_namespace);
  EXPECT_EQ(settings.text, GetParam().text_reading);
  // Whether there is an error is compared, not its wording; the message is printed when the
  // expectation fails, to show what was refused.
  EXPECT_EQ(!settings.error.empty(), GetParam().refused) << settings.error;
}

// The Both case packs several tolerances into one text: CRLF line ends, a comment on its own line,
// a comment after a value, and extra spaces before and between words. The refused cases each break
// one rule: a header path that leaves the folder, an unknown key, a namespace that is no
// identifier, and a known key with an unknown value.
INSTANTIATE_TEST_SUITE_P(
    Files, FolderSettingsTest,
    testing::Values(
        SettingsCase{"Empty", "", "list.h", "kit", false},
        SettingsCase{"Both",
                     "# Visual Studio's project\r\nheader lista.h\r\n"
                     "  namespace  lista::v1  # the student's own\n",
                     "lista.h", "lista::v1", false},
        SettingsCase{"AHeaderOutsideTheFolder", "header ../other/list.h",
                     "list.h", "kit", true},
        SettingsCase{"AMisspeltKey", "headr lista.h", "list.h", "kit", true},
        SettingsCase{"ANamespaceThatIsNoName", "namespace a;b", "list.h", "kit",
                     true},
        SettingsCase{"NulTerminatedTexts", "text nul-terminated\n", "list.h",
                     "kit", false, "nul-terminated"},
        SettingsCase{"LengthFirstTexts", "text  length-first", "list.h", "kit",
                     false, "length-first"},
        SettingsCase{"AnotherReading", "text utf-8", "list.h", "kit", true}),
    tests::CaseName());

struct RelativeCase {
  std::string name;
  std::string text;
  std::string relative;
};

class WithoutFolderTest : public testing::TestWithParam<RelativeCase> {};

// The folder is passed without a slash at its end, yet the slash has to go with it: a path ending
// in "/lista/list.cpp:44:5" must become "list.cpp:44:5", not "/list.cpp:44:5".
TEST_P(WithoutFolderTest, NamesTheSubmissionsFilesAsTheStudentKnowsThem) {
  EXPECT_EQ(kit::WithoutFolder(GetParam().text, "/home/anna/lista"),
            GetParam().relative);
}

// The folder is cut at the start of a line, after a space and after a quote. It stays where no
// file follows it, as in the -I option, where it is the tail of a longer path, as in the object
// file's name, and where another folder's name merely starts alike, as lista2 does. A plain search
// and replace would spoil the last two.
INSTANTIATE_TEST_SUITE_P(
    Logs, WithoutFolderTest,
    testing::Values(
        RelativeCase{"ACompilersError",
                     "/home/anna/lista/list.cpp:44:5: error: x\n",
                     "list.cpp:44:5: error: x\n"},
        RelativeCase{"AnInclude",
                     "In file included from /home/anna/lista/list.h:3,\n",
                     "In file included from list.h:3,\n"},
        RelativeCase{"QuotedAndInAnOption",
                     "g++ -I/home/anna/lista -c '/home/anna/lista/a b.cpp'",
                     "g++ -I/home/anna/lista -c 'a b.cpp'"},
        RelativeCase{"InsideAnotherPath",
                     "FAILED: their_list.dir/home/anna/lista/list.cpp.o",
                     "FAILED: their_list.dir/home/anna/lista/list.cpp.o"},
        RelativeCase{"AnotherFolderOfTheSameStart",
                     "/home/anna/lista2/list.cpp:1: error",
                     "/home/anna/lista2/list.cpp:1: error"}),
    tests::CaseName());

// The status is the judge's exit status. The first verdict alone is enough to tell whether the
// axiom lines were read.
struct ResultCase {
  std::string name;
  std::string file;
  int status;
  Deep deep;
  Verdict first;
};

class ReadResultOutcomeTest : public testing::TestWithParam<ResultCase> {};

TEST_P(ReadResultOutcomeTest, BelievesOnlyAFileThatFitsTheStatus) {
  FolderResult result;
  grade::ReadResult(GetParam().file, GetParam().status, result);
  EXPECT_EQ(result.deep, GetParam().deep);
  EXPECT_EQ(result.verdicts[0], GetParam().first);
}

// Status 0 goes with "agrees" and status 1 with a fault such as "hung"; "agrees" with status 1
// contradicts itself and counts as not run. The same holds when the deep line is absent, but there
// the axiom line read before it is kept, so the first verdict is still kFails. A wrong header
// spoils the whole file even at status 0.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReadResultOutcomeTest,
    testing::Values(
        ResultCase{"Agrees",
                   "listcheck-deep-result 1\naxiom 1 holds\ndeep agrees\n", 0,
                   Deep::kAgrees, Verdict::kHolds},
        ResultCase{"Hung", "listcheck-deep-result 1\ndeep hung\n", 1,
                   Deep::kHung, Verdict::kNotRun},
        ResultCase{"AgreesButExitedOne",
                   "listcheck-deep-result 1\ndeep agrees\n", 1,
                   Deep::kFailedToRun, Verdict::kNotRun},
        ResultCase{"NoFile", "", 2, Deep::kFailedToRun, Verdict::kNotRun},
        ResultCase{"NoDeepLine", "listcheck-deep-result 1\naxiom 1 fails\n", 0,
                   Deep::kFailedToRun, Verdict::kFails},
        ResultCase{"OtherHeader", "listcheck-deep: mind egyezett\n", 0,
                   Deep::kFailedToRun, Verdict::kNotRun}),
    tests::CaseName());

// A folder that passes every check, for tests to spoil in one or two fields. Changing a value here
// changes the expected texts of many tests below.
FolderResult Holding(std::string folder) {
  FolderResult result;
  result.folder = std::move(folder);
  result.built = true;
  result.verdicts.fill(Verdict::kHolds);
  result.deep = Deep::kAgrees;
  // 2.25 lies exactly between two tenths, so it shows how each format rounds: the table writes
  // "2,2 s" with a decimal comma, and Gradescope's JSON writes 3, rounded up to whole seconds.
  result.seconds = 2.25;
  return result;
}

// Tests reach these by index, so the order matters: 0 passes, 1 builds but differs from the model
// in the deep check, 2 does not build. New fixtures belong at the end, and even then the counts
// and tables expected below change.
std::vector<FolderResult> Fixtures() {
  FolderResult differs = Holding("take_error_keeps_flag");
  differs.deep = Deep::kDiffers;
  differs.deep_rule = "A TakeError törli a hibajelzőt.";
  // The characters <, & and > are there for the escaping: JUnit must write them as entities, while
  // JSON must leave them as they are.
  differs.deep_report = "jelentés <&>";
  // The other fields keep their defaults, which stand for a folder where nothing ran: the table
  // shows a dash for each axiom and 0,0 seconds.
  FolderResult broken;
  broken.folder = "a folder whose name is longer than the column";
  broken.build_log = "list.cpp:3:1: error: expected ';'\nmake: *** Error 1\n";
  return {Holding("student"), differs, broken};
}

TEST(TableTest, FitsEightyColumnsAndSaysWhyEachFolderFailed) {
  // The name column is 24 characters wide and a space follows. The long name keeps its first 11
  // and last 12 characters around the ellipsis, 11 + 1 + 12 = 24, and appears whole in the notes
  // below the table. Widths count characters, not bytes, or the ellipsis, the dashes and the
  // accented letters would push the columns apart.
  const std::string table = grade::Table(Fixtures());
  EXPECT_EQ(table,
            "mappa                    1.     2.     3.     5.     mély "
            "ellenőrzés    idő\n"
            "student                  Igaz   Igaz   Igaz   Igaz   egyezik   "
            "         2,2 s\n"
            "take_error_keeps_flag    Igaz   Igaz   Igaz   Igaz   eltér     "
            "         2,2 s\n"
            "a folder wh…n the column –      –      –      –      nem "
            "fordult le     0,0 s\n"
            "take_error_keeps_flag: A megszegett szabály: A TakeError törli a "
            "hibajelzőt.\n"
            "a folder whose name is longer than the column: list.cpp:3:1: "
            "error: expected ';'\n"
            "3 mappa: 1 rendben, 2 hibás.\n");
}

// Markdown for a CI job's page: the count first, the table, then each
// folder that failed with its report in a block that nothing in the
// report can close, and nothing of a name that marks anything up.
TEST(MarkdownTest, ShowsEachFailingFolderWithItsReportAsItIs) {
  std::vector<FolderResult> results = Fixtures();
  // An underscore could start emphasis, a bar would end the table's cell and <b> would be taken as
  // HTML, so each of them must come out escaped.
  results[0].folder = "Kiss_Anna|<b>";
  // The report holds a line of three backticks, which would close a fence of three. Its block
  // therefore needs a fence of four, while the build log further down, which has none, keeps the
  // usual three.
  results[1].deep_report = "A 2. lépésnél\n```\n  > 1. \"a\"\n";
  const std::string markdown = grade::Markdown(results);
  EXPECT_TRUE(markdown.starts_with(
      "## listcheck\n\n3 mappa: 1 rendben, 2 hibás.\n\n"
      "| mappa | 1. | 2. | 3. | 5. | mély ellenőrzés | idő |\n"
      "| --- | --- | --- | --- | --- | --- | --- |\n"))
      << markdown;
  EXPECT_NE(markdown.find("| Kiss\\_Anna\\|&lt;b&gt; | Igaz | Igaz | Igaz | "
                          "Igaz | egyezik | 2,2 s |\n"),
            std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("### take\\_error\\_keeps\\_flag\n\nA megszegett "
                          "szabály: A TakeError törli a hibajelzőt.\n\n"
                          "````text\nA 2. lépésnél\n```\n  > 1. \"a\"\n"
                          "````\n"),
            std::string::npos)
      << markdown;
  EXPECT_NE(markdown.find("````\n\n### a folder whose name is longer than "
                          "the column\n\nlist.cpp:3:1: error: expected ';'"
                          "\n\n```text\nlist.cpp:3:1"),
            std::string::npos)
      << markdown;
}

// The grades for the course system: Moodle's participant number read off
// the folder's name, the points by the weights given, the reason as the
// feedback, and nothing a spreadsheet would run as a formula.
TEST(GradesCsvTest, GivesEachFolderItsPointsUnderMoodlesWorksheetColumns) {
  std::vector<FolderResult> results = Fixtures();
  // The three names differ in what surrounds the number: a parent folder and a slash at the end,
  // quotes and a comma that CSV must quote and double, and a leading "=" that gets an apostrophe
  // before it so that a spreadsheet reads it as text.
  results[0].folder = "class/Kiss Anna_123456_assignsubmission_file_/";
  results[1].folder = "Nagy, \"Béla\"_234567_assignsubmission_file";
  results[2].folder = "=HYPERLINK(\"x\")_9_assignsubmission_x_";
  grade::Weights weights;
  // The points add up to 0 + 2 + 2 + 2 + 2 + 4 = 12. The folder whose deep check differs loses the
  // last 4 and gets 8, and the one that did not build gets 0 of 12.
  weights.points = {0, 2, 2, 2, 2, 4};
  EXPECT_EQ(grade::GradesCsv(results, weights, "2027-01-04T09:30:00+00:00"),
            "Identifier,Full name,Grade,Maximum Grade,Last modified (grade),"
            "Feedback comments\r\n"
            "\"Participant 123456\",\"Kiss Anna\",12,12,"
            "\"2027-01-04T09:30:00+00:00\",\"Minden ellenőrzés teljesül.\"\r\n"
            "\"Participant 234567\",\"Nagy, \"\"Béla\"\"\",8,12,"
            "\"2027-01-04T09:30:00+00:00\",\"A megszegett szabály: A TakeError "
            "törli a hibajelzőt.\"\r\n"
            "\"Participant 9\",\"'=HYPERLINK(\"\"x\"\")\",0,12,"
            "\"2027-01-04T09:30:00+00:00\",\"list.cpp:3:1: error: expected "
            "';'\"\r\n");
  // Only the passing folder is kept, so the rows below differ in nothing but the name.
  results.resize(1);
  // None of these has a number in Moodle's place: the first lacks the whole suffix, the second the
  // number, and "12x" is not all digits. The identifier is then left empty and the folder's name
  // is given uncut, rather than a guess at a participant.
  for (const std::string folder :
       {"student", "Kiss Anna_assignsubmission_file_",
        "a_12x_assignsubmission_file_"}) {
    results[0].folder = folder;
    EXPECT_TRUE(grade::GradesCsv(results, weights, "t")
                    .ends_with("\r\n\"\",\"" + folder +
                               "\",12,12,\"t\",\"Minden "
                               "ellenőrzés teljesül.\"\r\n"))
        << folder;
  }
}

// Folders that differ from the model and answered alike everywhere are
// listed together; one that agrees is never among them, nor a folder
// alone with its answers.
TEST(HtmlTest, ListsTheFailingFoldersThatAnsweredAlike) {
  // The list ends up as five folders: 0 agrees, 1 differs, 2 did not build, 3 copies 1, and 4
  // differs with other answers. Folders 0, 1 and 3 share "1111", but just 1 and 3 may be listed.
  std::vector<FolderResult> results = Fixtures();
  FolderResult copy = results[1];
  copy.folder = "masolat";
  FolderResult other = results[1];
  other.folder = "mas";
  other.deep_answers = "2222";
  results[0].deep_answers = "1111";  // agrees: the model's answers
  results[1].deep_answers = "1111";
  copy.deep_answers = "1111";
  results.push_back(copy);
  results.push_back(other);
  const std::string page = grade::Html(results);
  // The links count folders from 1, so indexes 1 and 3 become mappa-2 and mappa-4.
  EXPECT_NE(page.find("<ul id=\"egyforma\">\n<li><a href=\"#mappa-2\">"
                      "take_error_keeps_flag</a>, <a href=\"#mappa-4\">"
                      "masolat</a></li>\n</ul>"),
            std::string::npos)
      << page;
  // Folder 1 now shares its answers with folder 0 alone, which agrees with the model. With no
  // group left the list's element must vanish altogether, not stay behind empty.
  results[3].deep_answers = "3333";
  EXPECT_EQ(grade::Html(results).find("egyforma"), std::string::npos);
}

// An earlier run's results.json says whether all checks held; a status
// quoted in a test's output is never taken for one.
TEST(PreviousTest, ReadsWhetherEveryCheckHeld) {
  // The JSON comes from the program's own writer, so a change in how GradescopeJson lays out a
  // status must keep AllPassed able to read it.
  const std::string passed = grade::GradescopeJson(Holding("a"));
  EXPECT_EQ(grade::AllPassed(passed), true);
  FolderResult differs = Fixtures()[1];
  // The report quotes a status opposite to the folder's real outcome, here and again below with
  // the roles swapped. A reader that searched for the bare words without minding the escaped
  // quotes could be misled.
  differs.deep_report = R"(kapott: "status": "passed")";
  EXPECT_EQ(grade::AllPassed(grade::GradescopeJson(differs)), false);
  FolderResult quoted = Holding("a");
  quoted.deep_report = R"("status": "failed")";
  EXPECT_EQ(grade::AllPassed(grade::GradescopeJson(quoted)), true);
  // JSON with no status at all gives no answer, which is different from false: the caller can tell
  // an unreadable earlier run from a failed one.
  EXPECT_EQ(grade::AllPassed(R"({"score": 3})"), std::nullopt);
}

TEST(PreviousTest, SortsTheFoldersByWhatChanged) {
  // The earlier names carry no parent folder while two of today's do, so folders are matched by
  // the last part of their path. "gone" has no counterpart today and lands in none of the lists.
  const grade::Previous previous{
      {{"fixed", false}, {"broken", true}, {"same", true}, {"gone", false}}};
  FolderResult differs = Fixtures()[1];
  differs.folder = "class/broken";
  const std::vector<FolderResult> results = {
      Holding("class/fixed"), differs, Holding("same"), Holding("new one")};
  const grade::Changes changes = grade::ChangesSince(previous, results);
  EXPECT_EQ(changes.fixed, std::vector<std::string>{"class/fixed"});
  EXPECT_EQ(changes.broken, std::vector<std::string>{"class/broken"});
  EXPECT_EQ(changes.unchanged, std::vector<std::string>{"same"});
  EXPECT_EQ(changes.added, std::vector<std::string>{"new one"});
  // Fixed and broken folders are named, the unchanged and the new ones are merely counted, and the
  // parent folder is kept in the names.
  EXPECT_EQ(grade::ChangeLines(changes),
            "A legutóbbi futás óta: 1 javult, 1 elromlott, 1 változatlan, 1 "
            "új.\nJavult: class/fixed.\nElromlott: class/broken.\n");
}

// The shards of a class: every folder in exactly one, by name, the same
// on every machine whatever order the folders were given in.
TEST(ShardTest, GivesEachFolderToOnePartInTheOrderOfTheirNames) {
  const std::vector<std::string> folders = {"e", "a", "d", "b", "c"};
  // Parts are numbered from 1. The names are sorted to a, b, c, d, e and dealt out in turn, so
  // part 1 of 2 takes a, c, e and part 2 takes b, d.
  EXPECT_EQ(grade::Shard(folders, 1, 2),
            (std::vector<std::string>{"a", "c", "e"}));
  EXPECT_EQ(grade::Shard(folders, 2, 2), (std::vector<std::string>{"b", "d"}));
  EXPECT_EQ(grade::Shard({"d", "c", "b", "a", "e"}, 2, 2),
            (std::vector<std::string>{"b", "d"}));
  // Five folders dealt to seven parts leave the last one empty, which is a valid answer and not an
  // error.
  EXPECT_EQ(grade::Shard(folders, 7, 7), std::vector<std::string>{});
}

// A shard's results file gives the merge every field back as it was, and
// nothing else is taken for one.
TEST(ResultsFileTest, ReadsBackWhatItWrote) {
  std::vector<FolderResult> results = Fixtures();
  // The file keeps one field to a line, so line ends and backslashes inside a report have to be
  // escaped and restored exactly, the carriage return included.
  results[1].deep_report = "két sor\r\nback\\slash\nés vége\n";
  results[1].deep_answers = "0123456789abcdef";
  results[1].deep_program = "  1. InsertAfter(\"a\")\n";
  results[1].deep_sketches =
      "list 1 1 0 1 0 0 A lépés után\nelement 0 -1 -1 a\n";
  // These are set on the folder that did not build, an unlikely mix, to show that each field
  // travels by itself and is not worked out from the others.
  results[2].timed_out = true;
  results[2].verdicts[3] = Verdict::kUnfinished;
  const std::string file = grade::ResultsFile(results);
  const auto read = grade::ReadResults(file);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), results.size());
  // Comparing the rendered pages covers the fields they show. The longer texts and the time-out
  // are then compared directly, since a page may alter or omit them.
  EXPECT_EQ(grade::Table(*read), grade::Table(results));
  EXPECT_EQ(grade::JUnit(*read), grade::JUnit(results));
  EXPECT_EQ(grade::Html(*read), grade::Html(results));
  EXPECT_EQ((*read)[1].deep_report, results[1].deep_report);
  EXPECT_EQ((*read)[1].deep_answers, results[1].deep_answers);
  EXPECT_EQ((*read)[1].deep_sketches, results[1].deep_sketches);
  EXPECT_TRUE((*read)[2].timed_out);
  // Each text has one fault: another format number, nothing at all, the last four characters cut
  // off, a line after the end, a flag that is neither 0 nor 1, an unknown key, and an unknown
  // escape. Refusing a cut file matters most, as a merge would otherwise lose folders without a
  // word.
  for (const std::string& wrong : std::vector<std::string>{
           std::string("listcheck-grade-results 2\n"), std::string(),
           file.substr(0, file.size() - 4), file + "verdicts holds\n",
           "listcheck-grade-results 1\nfolder a\nbuilt 2\nend\n",
           "listcheck-grade-results 1\nfolder a\nrule x\nend\n",
           "listcheck-grade-results 1\nfolder a\ndeep_rule a\\q\nend\n"}) {
    EXPECT_FALSE(grade::ReadResults(wrong)) << wrong;
  }
}

// Both the bench and the deep check broke off here. The note must give the deep check's sentence,
// which names the step, in preference to the unfinished axiom's.
TEST(TableTest, ACrashIsToldByTheStepTheDeepCheckFound) {
  FolderResult crashed = Holding("crash");
  crashed.verdicts[3] = Verdict::kUnfinished;
  crashed.unfinished =
      "A(z) 5. axióma ellenőrzése nem fejeződött be: memóriahiba (SIGSEGV)";
  crashed.deep = Deep::kCrashed;
  crashed.deep_fault =
      "A 2. lépésnél (InsertBefore(\"a\")) a lista-típus összeomlott: "
      "memóriahiba (SIGSEGV)";
  const std::vector<FolderResult> results = {crashed};
  // The note in lines of 80 columns, joined again.
  const std::string table = grade::Table(results);
  // The first line ends after 79 characters; adding " (SIGSEGV)" would make 89, so it moves to a
  // second line indented by two spaces. The count is in characters, as the accented letters take
  // two bytes each.
  EXPECT_NE(table.find("\ncrash: A 2. lépésnél (InsertBefore(\"a\")) a "
                       "lista-típus összeomlott: memóriahiba\n  (SIGSEGV)\n"),
            std::string::npos)
      << table;
  // The quotes inside the step must be written as &quot; here, or they would end the XML attribute
  // early.
  EXPECT_NE(grade::JUnit(results).find(
                "message=\"összeomlott: A 2. lépésnél (InsertBefore(&quot;a&"
                "quot;)) a lista-típus összeomlott"),
            std::string::npos)
      << grade::JUnit(results);
}

struct NamesCase {
  std::string name;
  std::vector<std::string> folders;
  std::vector<std::string> shown;
};

class ShownNamesTest : public testing::TestWithParam<NamesCase> {};

// What all names share at the front and at the back is dropped, but the cut falls back to the
// nearest separator, so that no word is split.
TEST_P(ShownNamesTest, DropWhatAllShareAtASeparator) {
  std::vector<FolderResult> results;
  for (const std::string& folder : GetParam().folders) {
    results.push_back(Holding(folder));
  }
  EXPECT_EQ(grade::ShownNames(results), GetParam().shown);
}

// "class/holds" and "class/hang" share "class/h", yet only "class/" goes. "holds" and "hang" share
// a letter but no separator and stay whole. A single folder shares everything with itself, and
// cutting "a_" and "_x" from "a_x" would leave nothing, so those names are kept. Control
// characters become question marks even when nothing is cut.
INSTANTIATE_TEST_SUITE_P(
    Classes, ShownNamesTest,
    testing::Values(
        NamesCase{"Moodle",
                  {"Kiss Anna_123456_assignsubmission_file_",
                   "Nagy Béla_654321_assignsubmission_file_"},
                  {"Kiss Anna_123456", "Nagy Béla_654321"}},
        NamesCase{
            "OneParent", {"class/holds", "class/hang"}, {"holds", "hang"}},
        NamesCase{
            "NoSeparatorInWhatIsShared", {"holds", "hang"}, {"holds", "hang"}},
        NamesCase{"OneFolderKeepsItsName", {"class/holds"}, {"class/holds"}},
        NamesCase{"NothingWouldBeLeft", {"a_x", "a_x_x"}, {"a_x", "a_x_x"}},
        NamesCase{"ControlCharacters", {"a\x1B[2J", "b"}, {"a?[2J", "b"}}),
    tests::CaseName());

TEST(JUnitTest, GivesEachCheckItsOutcome) {
  const std::string xml = grade::JUnit(Fixtures());
  // Each folder counts six checks: the build, four axioms and the deep check, so three folders
  // make 18. The differing deep check is the one failure, and the failed build is the one error.
  EXPECT_NE(xml.find("<testsuites name=\"listcheck\" tests=\"18\" "
                     "failures=\"1\" errors=\"1\""),
            std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<failure message=\"A TakeError törli a hibajelzőt.\" "
                     "type=\"eltérés\">jelentés &lt;&amp;&gt;</failure>"),
            std::string::npos);
  EXPECT_NE(xml.find("<error message=\"list.cpp:3:1: error: expected "
                     "';'\" type=\"hiba\">"),
            std::string::npos)
      << xml;
  // After a failed build the folder's other five checks are skipped, not failed, so that one
  // mistake is not counted six times.
  EXPECT_NE(xml.find("skipped=\"5\""), std::string::npos);
}

TEST(GradescopeJsonTest, GivesAPointForEachCheckThatHolds) {
  const std::vector<FolderResult> fixtures = Fixtures();
  const std::string json = grade::GradescopeJson(fixtures[1]);
  // Five of the six checks hold, a point each. The position 4 is just past the opening brace, a
  // line end and two spaces, so the total must be the object's first key.
  EXPECT_EQ(json.find("\"score\": 5,"), 4u) << json;
  EXPECT_NE(json.find("{\"name\": \"mély ellenőrzés\", \"score\": 0, "
                      "\"max_score\": 1, \"status\": \"failed\", \"output\": "
                      "\"A TakeError törli a hibajelzőt.\\n\\njelentés <&>\"}"),
            std::string::npos)
      << json;  // What Gradescope shows above the tests, and the seconds,
                // whole.
  EXPECT_NE(json.find("\"execution_time\": 3,\n  \"output\": \"A megszegett "
                      "szabály: A TakeError törli a hibajelzőt.\",\n"),
            std::string::npos)
      << json;
}

TEST(GradescopeJsonTest, APassingDeepCheckSaysWhatItChecked) {
  FolderResult holds = Holding("student");
  // The writer adds the closing words, that all this matched the model, so this text must be a
  // phrase that can be continued and not a full sentence.
  holds.deep_checked =
      "minden legfeljebb 4 lépéses program (20564 program) és mind a "
      "20000 véletlen program (612678 lépés, kezdőérték: 1)";
  const std::string json = grade::GradescopeJson(holds);
  EXPECT_NE(json.find("\"status\": \"passed\", \"output\": \"minden "
                      "legfeljebb 4 lépéses program (20564 program) és mind "
                      "a 20000 véletlen program (612678 lépés, kezdőérték: "
                      "1) egyezett a modellel\"}"),
            std::string::npos)
      << json;
}

struct Utf8Case {
  std::string name;
  std::string text;
  bool for_xml;
  std::string valid;
};

// for_xml matters for control characters alone: XML 1.0 cannot hold them apart from tab and line
// ends, even escaped, while JSON can.
class ValidUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Test, KeepsUtf8AndReplacesTheRest) {
  EXPECT_EQ(grade::ValidUtf8(GetParam().text, GetParam().for_xml),
            GetParam().valid);
}

// Each bad byte becomes one question mark, so the overlong pair gives two and the encoded
// surrogate three. A sequence cut off by the end of the text is replaced without reading past it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, ValidUtf8Test,
    testing::Values(
        Utf8Case{"Hungarian", "ellenőrzés\n\t", true, "ellenőrzés\n\t"},
        Utf8Case{"LoneContinuation", "a\x80z", false, "a?z"},
        Utf8Case{"CutSequence", "a\xC5", false, "a?"},
        Utf8Case{"Overlong", "\xC0\xAF", false, "??"},
        Utf8Case{"Surrogate", "\xED\xA0\x80", false, "???"},
        Utf8Case{"FourBytes", "\xF0\x9F\x99\x82", true, "\xF0\x9F\x99\x82"},
        Utf8Case{"ControlInXml", "a\x01\x1B[0m", true, "a??[0m"},
        Utf8Case{"ControlInJson", "a\x01", false, "a\x01"}),
    tests::CaseName());

struct ReasonCase {
  std::string name;
  std::string log;
  std::string reason;
};

class BuildReasonTest : public testing::TestWithParam<ReasonCase> {};

// The first error wins, even when warnings come before it and more errors after, and its line is
// given whole but without the carriage return. For a CMake message the indented lines below the
// heading are joined with spaces up to the blank line. Where no error is recognised, the last line
// that is not empty serves as the reason.
TEST_P(BuildReasonTest, NamesTheFirstErrorInWords) {
  EXPECT_EQ(grade::BuildReason(GetParam().log), GetParam().reason);
}

// The logs as the tools write them.
INSTANTIATE_TEST_SUITE_P(
    Logs, BuildReasonTest,
    testing::Values(
        ReasonCase{"Gcc",
                   "[1/3] Building CXX object x.o\n"
                   "list.cpp:10:3: warning: unused variable 'lastError'\n"
                   "list.cpp:33:34: error: 'C' was not declared in this scope\n"
                   "list.cpp:40:1: error: expected ';'\n"
                   "ninja: build stopped: subcommand failed.\n",
                   "list.cpp:33:34: error: 'C' was not declared in this scope"},
        ReasonCase{"GccInHungarian",
                   "list.cpp:33:34: hiba: „C” nem deklarált ebben a "
                   "hatókörben\n",
                   "list.cpp:33:34: hiba: „C” nem deklarált ebben a "
                   "hatókörben"},
        ReasonCase{"MissingHeader",
                   "list.cpp:1:10: fatal error: pch.h: No such file or "
                   "directory\n",
                   "list.cpp:1:10: fatal error: pch.h: No such file or "
                   "directory"},
        ReasonCase{"MsvcCompiler",
                   "  list.cpp\r\n"
                   "C:\\k\\list.cpp(33,34): warning C4101: 'e': unreferenced "
                   "local variable\r\n"
                   "C:\\k\\list.cpp(33,34): error C2065: 'C': undeclared "
                   "identifier [C:\\b\\serve.vcxproj]\r\n",
                   "C:\\k\\list.cpp(33,34): error C2065: 'C': undeclared "
                   "identifier [C:\\b\\serve.vcxproj]"},
        ReasonCase{"MsvcLinker",
                   "main.obj : error LNK2019: unresolved external symbol "
                   "Next\r\n"
                   "listcheck-serve.exe : fatal error LNK1120: 1 unresolved "
                   "externals\r\n",
                   "main.obj : error LNK2019: unresolved external symbol Next"},
        ReasonCase{
            "CMakeMessage",
            "-- The CXX compiler identification is GNU 12.2.0\n"
            "CMake Error at undertest/CMakeLists.txt:157 (message):\n"
            "  A mappában 2 fejléc van (lista.h, node.h), de nincs "
            "list.h, és nem\n"
            "  egy deklarálja az InsertAfter műveletet\n"
            "\n"
            "\n"
            "-- Configuring incomplete, errors occurred!\n",
            "A mappában 2 fejléc van (lista.h, node.h), de nincs list.h, "
            "és nem egy deklarálja az InsertAfter műveletet"},
        ReasonCase{"NothingNamed", "one\nthe last words\n\n",
                   "the last words"}),
    tests::CaseName());

struct PrintableCase {
  std::string name;
  std::string text;
  std::string printable;
};

class PrintableTest : public testing::TestWithParam<PrintableCase> {};

// Stricter than ValidUtf8: tabs and line ends go too, because the result is shown within a single
// line of the terminal.
TEST_P(PrintableTest, LeavesNothingThatATerminalObeys) {
  EXPECT_EQ(grade::Printable(GetParam().text), GetParam().printable);
}

// U+009B, the bytes C2 9B, can open a control sequence just as ESC [ does, so the pair becomes one
// question mark, while the no-break space C2 A0, right after that range, is kept. The literals are
// split after \x9B because the digit 2 would otherwise be read as part of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PrintableTest,
    testing::Values(
        PrintableCase{"Hungarian", "Kőműves Péter", "Kőműves Péter"},
        PrintableCase{"ClearScreen", "a\x1B[2J\x1B[Hb", "a?[2J?[Hb"},
        PrintableCase{"LineEndsAndTab", "a\r\n\tb\x7F", "a???b?"},
        PrintableCase{"ControlSequenceIntroducerC1",
                      "a\xC2\x9B"
                      "2Jb\xC2\xA0",
                      "a?2Jb\xC2\xA0"},
        PrintableCase{"NotUtf8",
                      "a\x9B"
                      "2J",
                      "a?2J"}),
    tests::CaseName());

}  // namespace
