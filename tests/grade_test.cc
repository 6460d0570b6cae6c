// The grading command's parts: reading what the bench and the deep check
// said, the table, JUnit XML, Gradescope's JSON, and text made valid for
// them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grade/formats.h"
#include "grade/grade.h"
#include "tests/case_name.h"

namespace {

using grade::Deep;
using grade::FolderResult;
using grade::Verdict;

const std::string kBench =
    "                           A Lista-típus ellenőrzése\n\n"
    "A(z) 1. axióma teljesül? = Igaz\n"
    "A(z) 2. axióma teljesül? = Hamis\n"
    "A(z) 3. axióma teljesül? = Igaz\n"
    "A(z) 5. axióma ellenőrzése nem fejeződött be: memóriahiba (SIGSEGV)\n";

TEST(ReadBenchReportTest, ReadsEachVerdictAndTheCheckNotFinished) {
  FolderResult result;
  grade::ReadBenchReport(kBench, result);
  EXPECT_EQ(result.verdicts,
            (std::array{Verdict::kHolds, Verdict::kFails, Verdict::kHolds,
                        Verdict::kUnfinished}));
  EXPECT_EQ(result.unfinished,
            "A(z) 5. axióma ellenőrzése nem fejeződött be: memóriahiba "
            "(SIGSEGV)");
  FolderResult cut;
  grade::ReadBenchReport("A(z) 1. axióma teljesül? = Igaz\n", cut);
  EXPECT_EQ(cut.verdicts[1], Verdict::kNotRun);
}

struct DeepCase {
  std::string name;
  std::string report;
  int status;
  Deep deep;
  std::string rule;
};

class ReadDeepReportTest : public testing::TestWithParam<DeepCase> {};

TEST_P(ReadDeepReportTest, TellsHowTheDeepCheckCameOut) {
  FolderResult result;
  grade::ReadDeepReport(GetParam().report, GetParam().status, result);
  EXPECT_EQ(result.deep, GetParam().deep);
  EXPECT_EQ(result.deep_rule, GetParam().rule);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ReadDeepReportTest,
    testing::Values(
        DeepCase{"Agrees", "listcheck-deep: mind a(z) 20000 ...\n", 0,
                 Deep::kAgrees, ""},
        DeepCase{"DiffersWithAWrappedRule",
                 "A(z) 2. lépésnél (TakeError) a hibajelző a lépés után "
                 "eltér:\n  elvárt: törölve\n"
                 "A megszegett szabály: A TakeError a hibajelző addigi "
                 "értékét adja, és törli a\n  hibajelzőt.\nA lista\n",
                 1, Deep::kDiffers,
                 "A TakeError a hibajelző addigi értékét adja, és törli a "
                 "hibajelzőt."},
        DeepCase{"Crashed",
                 "A(z) 2. lépésnél (InsertBefore(\"b\")) a lista-típus "
                 "összeomlott:\n  memóriahiba (SIGSEGV)\nA megszegett "
                 "szabály: Minden művelet visszatér.\n",
                 1, Deep::kCrashed, "Minden művelet visszatér."},
        DeepCase{"Hung", "A(z) 5. lépésnél (Next) a lépés nem tért vissza:\n",
                 1, Deep::kHung, ""},
        DeepCase{"LostCrash",
                 "1. eltérés: a lista-típus folyamata leállt (memóriahiba)\n",
                 1, Deep::kCrashed, ""},
        DeepCase{"DidNotRun", "használat: listcheck-deep\n", 2,
                 Deep::kFailedToRun, ""}),
    tests::CaseName());

FolderResult Holding(std::string folder) {
  FolderResult result;
  result.folder = std::move(folder);
  result.built = true;
  result.verdicts.fill(Verdict::kHolds);
  result.deep = Deep::kAgrees;
  result.seconds = 2.25;
  return result;
}

std::vector<FolderResult> Fixtures() {
  FolderResult differs = Holding("take_error_keeps_flag");
  differs.deep = Deep::kDiffers;
  differs.deep_rule = "A TakeError törli a hibajelzőt.";
  differs.deep_report = "jelentés <&>";
  FolderResult broken;
  broken.folder = "a folder whose name is longer than the column";
  broken.build_log = "list.cpp:3:1: error: expected ';'\nmake: *** Error 1\n";
  return {Holding("student"), differs, broken};
}

TEST(TableTest, FitsEightyColumnsAndSaysWhyEachFolderFailed) {
  const std::string table = grade::Table(Fixtures());
  EXPECT_EQ(table,
            "mappa                    1.     2.     3.     5.     mély "
            "ellenőrzés    idő\n"
            "student                  Igaz   Igaz   Igaz   Igaz   egyezik   "
            "         2,2 s\n"
            "take_error_keeps_flag    Igaz   Igaz   Igaz   Igaz   eltér     "
            "         2,2 s\n"
            "… longer than the column –      –      –      –      nem "
            "fordult le     0,0 s\n"
            "take_error_keeps_flag: A megszegett szabály: A TakeError törli a "
            "hibajelzőt.\n"
            "a folder whose name is longer than the column: list.cpp:3:1: "
            "error: expected ';'\n"
            "3 mappa: 1 rendben, 2 hibás.\n");
}

TEST(JUnitTest, GivesEachCheckItsOutcome) {
  const std::string xml = grade::JUnit(Fixtures());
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
  EXPECT_NE(xml.find("skipped=\"5\""), std::string::npos);
}

TEST(GradescopeJsonTest, GivesAPointForEachCheckThatHolds) {
  const std::vector<FolderResult> fixtures = Fixtures();
  const std::string json = grade::GradescopeJson(fixtures[1]);
  EXPECT_EQ(json.find("\"score\": 5,"), 4u) << json;
  EXPECT_NE(json.find("{\"name\": \"mély ellenőrzés\", \"score\": 0, "
                      "\"max_score\": 1, \"status\": \"failed\", \"output\": "
                      "\"A TakeError törli a hibajelzőt.\\n\\njelentés <&>\"}"),
            std::string::npos)
      << json;
}

struct Utf8Case {
  std::string name;
  std::string text;
  bool for_xml;
  std::string valid;
};

class ValidUtf8Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(ValidUtf8Test, KeepsUtf8AndReplacesTheRest) {
  EXPECT_EQ(grade::ValidUtf8(GetParam().text, GetParam().for_xml),
            GetParam().valid);
}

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

}  // namespace
