// The list pictures of the teacher's page: the sketch the judge writes and
// the grading reads back, and the boxes and arrows drawn from it, a broken
// link marked in words.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "grade/formats.h"
#include "grade/grade.h"
#include "grade/pictures.h"
#include "model/list_model.h"
#include "model/picture.h"
#include "model/sketch.h"
#include "tests/case_name.h"

namespace {

using model::Sketch;

// "a", "b", "c" on the second, every link as it should be.
Sketch Sound() {
  // The cursor is an index from 0, so 1 is "b"; the figures number from 1 and show it as "2.".
  Sketch sketch = model::SketchOfModel(model::ModelList{{"a", "b", "c"}, 1});
  sketch.title = "A lépés után, a lista-típusban";
  // The ModelList above gives only texts and cursor, so its count is still 0; it is set here to
  // match the three elements, which the figures show as "count: 3".
  sketch.count = 3;
  return sketch;
}

TEST(SketchTest, ReadsBackWhatItWrote) {
  // The odd values have to survive a format made of lines: a raw line break in a title or text
  // would end its line early, and a lone backslash would be taken for an escape.
  Sketch odd = Sound();
  odd.title = "két\nsor \\ vége";
  odd.elements[0].text = "x\r\ny z";
  // A backslash and an n stand side by side in this text; they must come back as those two
  // characters, not as a line break.
  odd.elements[1].text = "back\\slash\\n";
  odd.elements[2].next = model::kLinkFurther;
  odd.current = model::kLinkOutside;
  odd.error = true;
  odd.open_place = true;
  Sketch hidden;
  hidden.links_read = false;
  hidden.count = -4;
  const std::string lines = model::SketchLines({odd, hidden});
  EXPECT_EQ(lines.find('\r'), std::string::npos);
  const auto read = model::SketchesOf(lines);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2U);
  EXPECT_EQ((*read)[0].title, odd.title);
  EXPECT_EQ((*read)[0].elements[0].text, odd.elements[0].text);
  EXPECT_EQ((*read)[0].elements[1].text, odd.elements[1].text);
  EXPECT_EQ(model::SketchLines(*read), lines);
  // Each text breaks the form in one way: an element before its list, a number or letter that does
  // not fit, a line short of a field, an unknown escape \q, an unknown first word. One bad line
  // makes SketchesOf give nothing for the whole text.
  for (const std::string& wrong : std::vector<std::string>{
           "element 0 1 -1 a\n", "list 2 3 1 3 0 0 t\n", "list 1 x 1 3 0 0 t\n",
           "list 1 3 1 3 0 0 t\nelement 0 1 a\n", "list 1 3 1 3 0 0 t\\q\n",
           "box 1\n", "list 1 3 1 3 0\n"}) {
    EXPECT_FALSE(model::SketchesOf(wrong)) << wrong;
  }
}

// A long list is drawn short, with the elements the text picture keeps.
TEST(SketchTest, KeepsTheElementsTheTextPictureDraws) {
  model::ModelList list;
  for (int i = 0; i < 60; ++i) list.texts.push_back(std::to_string(i));
  list.cursor = 30;
  list.count = 60;
  std::vector<std::string> numbers;
  for (const std::string& line : model::DrawnModel(list)) {
    // Picks out the element lines of the text picture: the size test keeps line[2] in range, and
    // the number runs from there to the first dot, so "31. " from the third column gives "31".
    if (line.size() > 2 && line[2] != '(' && line[2] != '.' &&
        line.find(". \"") != std::string::npos) {
      numbers.push_back(line.substr(2, line.find('.') - 2));
    }
  }
  std::vector<std::string> drawn;
  for (const Sketch::Element& element : model::SketchOfModel(list).elements) {
    // Sketch indexes count from 0 and the text picture from 1, hence the + 1: index 30 is compared
    // as "31".
    drawn.push_back(std::to_string(element.index + 1));
  }
  EXPECT_EQ(drawn, numbers);
  // Equality alone would also hold if both pictures drew all 60 elements, so this proves that
  // something was left out.
  EXPECT_LT(drawn.size(), 60U);
}

struct FigureCase {
  std::string name;
  std::function<void(Sketch&)> change;
  std::vector<std::string> shown;      // each in the figure
  std::vector<std::string> missing{};  // none of them
  friend void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }
};

class FigureTest : public testing::TestWithParam<FigureCase> {};

TEST_P(FigureTest, DrawsEachLinkThatIsNotAsItShouldBeInWords) {
  Sketch sketch = Sound();
  GetParam().change(sketch);
  const std::string figure = grade::Figure(sketch);
  for (const std::string& shown : GetParam().shown) {
    EXPECT_NE(figure.find(shown), std::string::npos) << shown << "\n" << figure;
  }
  for (const std::string& missing : GetParam().missing) {
    EXPECT_EQ(figure.find(missing), std::string::npos) << missing << "\n"
                                                       << figure;
  }
}

// Links are indexes from 0 and the words count from 1: previous = 0 on the third element reads
// "previous → 1.". The missing lists show that only the wrong direction is put in words; next = 2
// on element 2 is the element itself.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FigureTest,
    testing::Values(
        FigureCase{"Sound",
                   [](Sketch&) {},
                   {"<svg", "<figcaption>A lépés után, a lista-típusban",
                    "class=\"node current\"", "2. aktuális", "&quot;b&quot;",
                    "count: 3, hibajelző: törölve"},
                   {"broken", "Nincs aktuális"}},
        FigureCase{"PreviousElsewhere",
                   [](Sketch& s) { s.elements[2].previous = 0; },
                   {"<path", "class=\"broken\"", "previous → 1."},
                   {"next →"}},
        FigureCase{
            "PreviousOutside",
            [](Sketch& s) { s.elements[0].previous = model::kLinkOutside; },
            {"class=\"broken\"", "previous: a láncon kívüli elem"}},
        FigureCase{"Cycle",
                   [](Sketch& s) { s.elements[2].next = 0; },
                   {"<path", "next → 1. (kör)"},
                   {"previous →"}},
        FigureCase{"NextToItself",
                   [](Sketch& s) { s.elements[2].next = 2; },
                   {"next → önmaga (kör)"}},
        FigureCase{"ChainGoesOn",
                   [](Sketch& s) { s.elements[2].next = model::kLinkFurther; },
                   {"next: … (a lánc tovább tart)"}},
        FigureCase{"NoCursor",
                   [](Sketch& s) { s.current = model::kLinkEmpty; },
                   {"Nincs aktuális elem."},
                   {"aktuális</text>", "node current"}},
        FigureCase{
            "Empty",
            [](Sketch& s) { s = model::SketchOfModel(model::ModelList{}); },
            {"Nincs eleme."},
            {"<svg"}},
        FigureCase{"FieldsNotRead",
                   [](Sketch& s) { s.links_read = false; },
                   {"nem rajzolhatók ki", "count: 3"},
                   {"<svg"}},
        FigureCase{"OpenPlace",
                   [](Sketch& s) { s.open_place = true; },
                   {"Az új elem helye szabad."}},
        FigureCase{
            "MarkupInAText",
            [](Sketch& s) {
              // The box keeps the first eight characters and then an ellipsis. The cut comes
              // before the escaping, so no entity is split; the title is escaped too and does not
              // close the caption early.
              s.elements[1].text = "<b>&</b><script>x</script>";
              s.title = "</figcaption><i>";
            },
            {"&quot;&lt;b&gt;&amp;&lt;/b&gt;…&quot;", "&lt;/figcaption&gt;"},
            {"<script", "<b>", "<i>"}},
        FigureCase{"LeftOut",
                   [](Sketch& s) {
                     // Nine elements, of which the first two and the ninth are drawn. Links name
                     // places in the list, not in the vector, so 1 to 2 and 8 back to 7 are sound
                     // though 2 and 7 are not drawn: a gap, nothing broken.
                     s.length = 9;
                     s.elements[2].index = 8;
                     s.elements[2].previous = 7;
                     s.elements[1].next = 2;
                   },
                   {"class=\"gap\"", "9."},
                   {"broken"}}),
    tests::CaseName());

// The page draws the pictures of a folder's failing step above its
// report; what the lines do not read as sketches draws nothing.
TEST(FiguresTest, DrawsTheSketchesOfAFoldersFailingStepSideBySide) {
  Sketch expected = Sound();
  expected.title = "A lépés után, a szabályok szerint";
  Sketch actual = Sound();
  actual.elements[2].previous = 0;
  grade::FolderResult result;
  result.folder = "kiss";
  result.built = true;
  result.deep = grade::Deep::kDiffers;
  result.deep_sketches = model::SketchLines({expected, actual});
  const std::string page = grade::Html(std::vector{result});
  const std::size_t pictures = page.find("<div class=\"pictures\">");
  ASSERT_NE(pictures, std::string::npos) << page;
  EXPECT_LT(page.find("<h3>A mély ellenőrzés</h3>"), pictures);
  EXPECT_LT(page.find("A lépés után, a szabályok szerint", pictures),
            page.find("A lépés után, a lista-típusban", pictures));
  // A list line short of its fields reads as no sketch, so it draws an empty string.
  EXPECT_EQ(grade::Figures("list 1 3\n"), "");
  EXPECT_EQ(grade::Figures(""), "");
}

// Boxes alike, a count or a flag apart: the list type's value is marked
// and the rules' is written beside it.
TEST(PageTest, MarksTheCountOrFlagThatDiffers) {
  Sketch rules = Sound();
  rules.title = "A lépés után, a szabályok szerint";
  Sketch actual = Sound();
  actual.count = rules.count - 1;
  const std::string figures =
      grade::Figures(model::SketchLines({rules, actual}));
  const std::size_t second = figures.find("<figure", 1);
  ASSERT_NE(second, std::string::npos) << figures;
  // Equal positions mean no mark stands before the second figure. They are also equal when no mark
  // exists at all, so the next check has to find the mark itself.
  EXPECT_EQ(figures.find("differs"), figures.find("differs", second))
      << "the rules' own figure is marked: " << figures;
  EXPECT_NE(figures.find("count: <strong class=\"differs\">" +
                         std::to_string(actual.count) +
                         "</strong> (a szabályok szerint " +
                         std::to_string(rules.count) + "), hibajelző: törölve"),
            std::string::npos)
      << figures;
  // The count is made equal again, so that the flag is the only difference left.
  actual.count = rules.count;
  actual.error = !rules.error;
  EXPECT_NE(grade::Figures(model::SketchLines({rules, actual}))
                .find("hibajelző: <strong class=\"differs\">beállítva</strong>"
                      " (a szabályok szerint törölve)"),
            std::string::npos);
}

}  // namespace
