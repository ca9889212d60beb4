/*
 * Runs the body-data editor against small games built in temporary folders and compares points,
 * outcomes and file bytes. The point and mirror functions are called directly; the editor tests
 * start from a fixture that writes attachment files and sprites, loads them into the tables and
 * hands that state to a BodyDataEditor. Choose then opens the document for a breed, sex, stage and
 * part, edits become undoable steps, and Save compares the disk with what was read before it
 * writes. A file rewritten after the fixture's load reaches the editor when it is opened, while
 * the tables keep the old numbers until Load runs again.
 */
#include "editor/body_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/platform_paths.h"
#include "core/sprite_names.h"
#include "gamedata/att_files.h"
#include "support/att_fixtures.h"
#include "support/c16_builder.h"
#include "support/context_fixture.h"
#include "support/game_folder_builder.h"
#include "support/temp_dir.h"

namespace kav {
namespace {

using kavtest::GameFolderBuilder;

// Binary mode keeps CR and LF as they are on disk, which the byte-for-byte comparisons below
// depend on. A file that cannot be opened gives an empty string rather than an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Catalogue index of a part by name.
int32_t Part(const AppState& state, const char* name) { return FindPartByName(state.BodyParts, name); }

// A small installed game: breed-list entries, attachment files and sprite files (16 images per
// file, pose p of part letter L `10 + p` pixels wide and `20 + part` high) made on request.
struct Game : kavtest::ContextFixture {
  // The game folder's path comes from `root`, so `root` has to be declared before `game`: members
  // are built in the order of declaration, whatever the order written here.
  Game() : game(root.path() / "Creatures 3") {
    state.C3Dir = game.Root().string();
    state.ImagesSubdir = ImagesSubdirText();
    state.BodyDataSubdir = BodyDataSubdirText();
  }
  // The tag is a breed letter and a sex digit, 0 for male and 4 for female; "B4" is listed under
  // the name "[B] test".
  void List(const std::string& tag) { state.BreedList.push_back({"[" + tag.substr(0, 1) + "] test", "", "Norn", tag}); }
  // The breed is given as a letter and turned into the index the name function takes, so 'B'
  // becomes 1. An existing file can be replaced this way after the load, which leaves the tables
  // as they were.
  std::filesystem::path Att(int32_t part, int32_t age, char breed, int32_t digit, const std::string& text) {
    return game.AddAttachment(SpriteBaseName(part, age, breed - 'A', digit) + ".att", text);
  }
  // Every part's attachment file of a breed, digit and stage, numbered by `seed`.
  void Creature(char breed, int32_t digit, int32_t age, int32_t seed) {
    // Adding the part to the seed gives the parts of one creature different numbers, so a point
    // taken from the wrong part's file would show up in a comparison.
    for (int32_t part = 0; part < kPartCount; ++part) Att(part, age, breed, digit, kavtest::TypicalAttachmentText(part, seed + part));
  }
  // No two poses share a width, so a calculation that uses another pose's image gives a different
  // number. The Body (part 1) in pose 5 is 15 x 21, and the Left thigh (part 2) in pose 0 is 10 x
  // 22.
  void Sprites(char breed, int32_t digit, int32_t age) {
    for (int32_t part = 0; part < kPartCount; ++part) {
      kavtest::C16Builder sprite;
      for (int32_t pose = 0; pose < 16; ++pose) {
        kavtest::PixelRows rows(static_cast<size_t>(20 + part),
                                std::vector<kavtest::PixelCell>(static_cast<size_t>(10 + pose), kavtest::PixelCell{}));
        sprite.AddImage(rows);
      }
      sprite.WriteTo(game.ImagesDir() / (SpriteBaseName(part, age, breed - 'A', digit) + ".c16"));
    }
  }
  // The attachment tables as the program's loader fills them.
  void Load() {
    // The index starts at -1 throughout, so a breed, digit and stage that the loader gives no set
    // stays negative; the source test reads that as having no points at all.
    FillATTIndex(state.ATTIndex, -1);
    kavtest::FakeProgressBar progress;
    LoadAllATTs(context, progress, CountHeadATTFiles(context));
  }
  kavtest::TempDir root;
  GameFolderBuilder game;
};

// The position of a name in the list is the index of its point in the file. Parts other than the
// Body start with the point they hang by, the Body has no such point, and a limb with nothing
// below it ends in a point named "End".
TEST(BodyDataPoints, NamesAndRolesComeFromTheCatalogue) {
  kavtest::ContextFixture f;
  struct Case {
    const char* part;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"Body", {"Neck", "Left thigh", "Right thigh", "Left humerus", "Right humerus", "Tail root"}},
      {"Head", {"Hangs on Body", "Mouth", "Left ear", "Right ear", "Hair"}},
      {"Left thigh", {"Hangs on Body", "Left shin"}},
      {"Right shin", {"Hangs on Right thigh", "Right foot"}},
      {"Left foot", {"Hangs on Left shin", "End"}},
      {"Tail root", {"Hangs on Body", "Tail tip"}},
      {"Hair", {"Hangs on Head", "End"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::vector<PointInfo> points = PartPoints(f.state.BodyParts, Part(f.state, c.part));
    std::vector<std::string> names;
    for (const PointInfo& p : points) names.push_back(p.Name);
    EXPECT_EQ(names, c.names);
  }
  const std::vector<PointInfo> head = PartPoints(f.state.BodyParts, Part(f.state, "Head"));
  // The three roles in one part: point 0 joins the Head to its parent, the mouth at point 1
  // carries no part, and the ear at point 2 does, so there ChildPart is meaningful.
  EXPECT_EQ(head[0].Role, PointRole::Hang);
  EXPECT_EQ(head[1].Role, PointRole::Free);
  EXPECT_EQ(head[2].Role, PointRole::Child);
  EXPECT_EQ(head[2].ChildPart, Part(f.state, "Left ear"));

  using Pairs = std::vector<std::pair<int32_t, int32_t>>;
  // Pairs are point indexes, not part numbers: the thighs are the Body's points 1 and 2, the upper
  // arms 3 and 4. The neck (0) and tail (5) have no partner, so a mirror leaves them in their own
  // slot.
  EXPECT_EQ(PairedPoints(f.state.BodyParts, Part(f.state, "Body")), (Pairs{{1, 2}, {3, 4}}));
  EXPECT_EQ(PairedPoints(f.state.BodyParts, Part(f.state, "Head")), (Pairs{{2, 3}}));
  EXPECT_EQ(PairedPoints(f.state.BodyParts, Part(f.state, "Left thigh")), Pairs{});
}

// The bounds are half open: an image 10 wide and 20 high holds x from 0 to 9 and y from 0 to 19.
// An image of 0 x 0 therefore holds no point, not even (0, 0).
TEST(BodyDataPoints, APointIsInsideOnlyOnThePixelsOfItsImage) {
  struct Case {
    ATTPoint point;
    FrameSize frame;
    bool outside;
  };
  const Case cases[] = {
      {{0, 0}, {1, 1}, false},   {{9, 19}, {10, 20}, false}, {{10, 5}, {10, 20}, true},
      {{5, 20}, {10, 20}, true}, {{-1, 0}, {10, 20}, true},  {{0, -1}, {10, 20}, true},
      {{0, 0}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PointOutside(c.point, c.frame), c.outside) << c.point.X << "," << c.point.Y;
  }
}

// Poses 0 to 3 face right and 4 to 7 face left, and pose n pairs with pose n + 4. A mirrored x is
// the target's width - 1 - x, while y is kept. For angle 1 the target is pose 5, 35 wide, so point
// 0 goes from (1, 101) to (33, 101).
TEST(BodyDataMirror, FacingPosesTakeTheOtherSidesPointsByTheTargetsOwnWidth) {
  PosePoints points;
  for (int32_t pose = 0; pose < kATTPoses; ++pose) {
    // Point 0 differs in x and y for each pose, so a copy from the wrong pose is caught; points 1
    // and 2 form the pair that may trade places.
    points[pose] = {{pose, 100 + pose}, {2 * pose, 3}, {7, 8}};
  }
  PoseFrames frames{};
  for (int32_t pose = 0; pose < kATTPoses; ++pose) frames[pose] = {30 + pose, 40};
  const std::vector<std::pair<int32_t, int32_t>> pairs = {{1, 2}};

  // The last argument decides whether paired points trade slots as well as being reflected.
  // Unpaired points come out the same either way, as the checks on point 0 show.
  const PosePoints kept = MirrorPoses(points, MirrorWay::RightToLeft, frames, pairs, false);
  const PosePoints swapped = MirrorPoses(points, MirrorWay::RightToLeft, frames, pairs, true);
  for (int32_t angle = 0; angle < 4; ++angle) {
    const int32_t w = 30 + 4 + angle;  // the facing-left pose's own width
    EXPECT_EQ(kept[4 + angle][0], (ATTPoint{w - 1 - angle, 100 + angle}));
    EXPECT_EQ(kept[4 + angle][1], (ATTPoint{w - 1 - 2 * angle, 3}));
    EXPECT_EQ(kept[4 + angle][2], (ATTPoint{w - 1 - 7, 8}));
    EXPECT_EQ(swapped[4 + angle][0], kept[4 + angle][0]);
    EXPECT_EQ(swapped[4 + angle][2], kept[4 + angle][1]);
    EXPECT_EQ(swapped[4 + angle][1], kept[4 + angle][2]);
    EXPECT_EQ(kept[angle], points[angle]);  // the source side stays
  }
  // Poses from 8 on have no left or right partner and come through a mirror unchanged.
  for (int32_t pose = 8; pose < kATTPoses; ++pose) EXPECT_EQ(kept[pose], points[pose]);

  const PosePoints back = MirrorPoses(points, MirrorWay::LeftToRight, frames, pairs, false);
  // The other way, pose 2 takes from pose 6, whose point 0 is (6, 106). With pose 2's own width of
  // 32 that gives x = 32 - 1 - 6 = 25.
  EXPECT_EQ(back[2][0], (ATTPoint{30 + 2 - 1 - 6, 106}));
  // Mirroring there and back gives the points again when both sides' images are as wide.
  PoseFrames even{};
  // With one width of 25 on both sides, x becomes 24 - x and then x again, and a second swap
  // undoes the first. With unequal widths the result would be shifted by their difference.
  even.fill({25, 40});
  for (bool swap : {false, true}) {
    const PosePoints there = MirrorPoses(points, MirrorWay::RightToLeft, even, pairs, swap);
    const PosePoints again = MirrorPoses(there, MirrorWay::LeftToRight, even, pairs, swap);
    for (int32_t angle = 0; angle < 4; ++angle) EXPECT_EQ(again[angle], points[angle]);
  }
}

// Follows one document through its undo history without an editor or a folder. Whether it counts
// as modified depends on the points and not on the number of steps, so undoing back to what was
// read clears it.
TEST(BodyDataDocument, EveryChangeIsOneStepAndADragIsOne) {
  const std::string bytes = kavtest::TypicalAttachmentText(2, 0);
  BodyDataDocument document({2, 0, 0, 4}, ATTText::Read(bytes, 2), ATTSource{BodyDataKey{2, 0, 0, 4}, "x", true}, "x");
  const PosePoints read = document.Points();
  EXPECT_FALSE(document.Modified());
  // Setting a point to the value it has must not leave an empty step, otherwise Undo would seem to
  // do nothing once.
  EXPECT_FALSE(document.SetPoint(0, 0, read[0][0]));  // no change, no step
  EXPECT_FALSE(document.CanUndo());

  EXPECT_TRUE(document.SetPoint(3, 1, {40, 41}));
  // Moves between BeginGesture and EndGesture show at once but are recorded as one step. The five
  // moves run from (0, 0) to (4, 8), and one Undo goes back to the point as it was before the
  // first.
  document.BeginGesture();
  for (int x = 0; x < 5; ++x) document.MoveInGesture(5, 0, {x, 2 * x});
  document.EndGesture();
  EXPECT_EQ(document.Points()[5][0], (ATTPoint{4, 8}));
  EXPECT_TRUE(document.Modified());

  ASSERT_TRUE(document.Undo());  // the whole drag
  EXPECT_EQ(document.Points()[5][0], read[5][0]);
  EXPECT_EQ(document.Points()[3][1], (ATTPoint{40, 41}));
  // The second Undo takes back the single SetPoint, which leaves no step, so the third returns
  // false and changes nothing.
  ASSERT_TRUE(document.Undo());
  EXPECT_EQ(document.Points(), read);
  EXPECT_FALSE(document.Modified());
  EXPECT_FALSE(document.Undo());
  ASSERT_TRUE(document.Redo());
  ASSERT_TRUE(document.Redo());
  EXPECT_EQ(document.Points()[5][0], (ATTPoint{4, 8}));
  EXPECT_FALSE(document.Redo());
  // What would be written must read back as the points on display; a mismatch here would mean that
  // a save loses or moves an edit.
  EXPECT_EQ(ATTText::Read(document.Bytes(), 2).Points(), document.Points());

  // A new change after an undo drops what could be redone; coordinates stay in 16 bits.
  document.Undo();
  // The Undo above left the drag open to redo. This change goes outside the range at both ends and
  // is held at 32767 and -32768 instead of wrapping round.
  EXPECT_TRUE(document.SetPoint(0, 0, {70000, -70000}));
  EXPECT_EQ(document.Points()[0][0], (ATTPoint{32767, -32768}));
  EXPECT_FALSE(document.CanRedo());
}

// Holds the editor's search for a file against the loader's tables, the reference for what the
// game draws. For four breeds, both digits, seven stages and three parts, the file found must give
// the same numbers as the set the index names.
TEST(BodyDataSource, ThePointsShownAreTheOnesTheGameDrawsForEveryBreedSexAndStage) {
  Game g;
  for (const char* tag : {"A0", "A4", "B0", "B4", "C0", "D4"}) g.List(tag);
  g.Creature('A', 0, 0, 1);
  g.Creature('A', 0, 3, 2);
  g.Creature('A', 4, 2, 3);
  g.Creature('B', 0, 1, 4);
  g.Creature('C', 0, 4, 5);
  g.Creature('D', 4, 2, 6);
  g.Creature('E', 0, 0, 7);  // not in the breed list: never read
  // A stage whose head file lacks one part: the game reads 0 for it.
  std::filesystem::remove(g.game.BodyDataDir() / (SpriteBaseName(7, 4, 2, 0) + ".att"));
  g.Load();

  const std::optional<FolderView> view = FolderView::Open(g.game.BodyDataDir());
  ASSERT_TRUE(view);
  for (int32_t breed : {0, 1, 2, 3}) {
    for (int32_t digit : {0, 4}) {
      for (int32_t age = 0; age < 7; ++age) {
        for (int32_t part : {0, 1, 7}) {
          const BodyDataKey key{part, breed, digit, age};
          SCOPED_TRACE(key.FileName());
          const ATTSource source = FindATTSource(&*view, "", key, g.state.BreedList);
          const int16_t set = g.state.ATTIndex[breed][digit][age];
          // A negative index means that the loader found no set to fall back on, and the search
          // must then come up empty as well.
          if (set < 0) {
            EXPECT_FALSE(source.From);
            continue;
          }
          PosePoints expected;
          for (int32_t pose = 0; pose < kATTPoses; ++pose) {
            // The tables hold a pose as a flat row of numbers, x before y, so point 2 is found at
            // numbers 4 and 5.
            for (int32_t k = 0; k < ATTPointCount(part); ++k)
              expected[pose].push_back({*g.state.ATTs.Get(set, part, pose, 2 * k), *g.state.ATTs.Get(set, part, pose, 2 * k + 1)});
          }
          std::string bytes, problem;
          // When a set exists but the part has no file, `bytes` stays empty. Reading an empty text
          // must then give the same zeros the table holds for that part.
          if (source.From) {
            ASSERT_TRUE(ReadATTFile(source.Path, bytes, problem)) << problem;
          }
          EXPECT_EQ(ATTText::Read(bytes, part).Points(), expected);
          EXPECT_EQ(source.Own, g.state.ATTIndex[breed][digit][age] >= 0 &&
                                    std::filesystem::exists(g.game.BodyDataDir() / key.FileName()));
        }
      }
    }
  }
  // Named: the female's own breed first, then the male, then breed A.
  EXPECT_EQ(FindATTSource(&*view, "", {0, 1, 4, 4}, g.state.BreedList).From, (BodyDataKey{0, 1, 0, 1}));
  EXPECT_EQ(FindATTSource(&*view, "", {0, 2, 4, 4}, g.state.BreedList).From, (BodyDataKey{0, 2, 0, 4}));
  // Breed E is not listed, so its stage 0 file does not count here. The search falls through to
  // breed A's male, where stage 3 is taken for stage 4 rather than stage 0.
  EXPECT_EQ(FindATTSource(&*view, "", {0, 4, 4, 4}, g.state.BreedList).From, (BodyDataKey{0, 0, 0, 3}));
  EXPECT_EQ(FindATTSource(&*view, "", {0, 3, 4, 2}, g.state.BreedList).From, (BodyDataKey{0, 3, 4, 2}));
  EXPECT_TRUE(FindATTSource(&*view, "", {0, 3, 4, 2}, g.state.BreedList).Own);
  // A file that is there is the one edited, even where the game does not read it (a breed it does
  // not list); breed E's female has none and borrows as the index does.
  EXPECT_TRUE(FindATTSource(&*view, "", {0, 4, 0, 0}, g.state.BreedList).Own);
}

// The game the editor tests share: adult (stage 4) males of breeds A and B with files and sprites.
// "A4" is listed without files, so choosing breed A's female borrows from the male. Load runs last
// because the editor is built from the filled state.
struct EditorGame : Game {
  EditorGame() {
    List("A0");
    List("A4");
    List("B0");
    Creature('A', 0, 4, 1);
    Creature('B', 0, 4, 9);
    Sprites('A', 0, 4);
    Sprites('B', 0, 4);
    Load();
  }
  // Stage 4 is fixed because the fixture has files for no other stage; a test that needs another
  // one changes Age in the result.
  BodyDataChoice Choice(const char* part, int32_t breed = 0, bool female = false, int32_t pose = 0) {
    BodyDataChoice choice;
    choice.Breed = breed;
    choice.Female = female;
    choice.Age = 4;
    choice.CataloguePart = Part(state, part);
    choice.Pose = pose;
    return choice;
  }
  // This is only the path in the game's own spelling and does not create or look for the file, so
  // tests can also use it to show that a file is absent.
  std::filesystem::path File(int32_t part, char breed, int32_t digit) {
    return game.BodyDataDir() / (SpriteBaseName(part, 4, breed - 'A', digit) + ".att");
  }
};

TEST(BodyDataEditor, SavingWithoutAnEditWritesTheFileReadAndAnEditChangesOnlyItsLine) {
  EditorGame g;
  // The shin's file in odd spelling: two spaces, CR only.
  std::string odd = "3  4 5 6\r";
  // Fifteen more lines make up the 16 poses, so the file is complete and only its spacing and line
  // ends are unusual.
  for (int i = 1; i < 16; ++i) odd += "1 2 3 4\r";
  g.Att(3, 4, 'A', 0, odd);
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  EXPECT_FALSE(editor.Current().Borrowed());
  std::string error;
  ASSERT_EQ(editor.Save({}, error), BodyDataEditor::SaveOutcome::Saved) << error;
  EXPECT_EQ(ReadAll(g.File(3, 'A', 0)), odd);

  // Pose 2 is the third line, and point 1 is its second pair of numbers.
  ASSERT_TRUE(editor.Current().SetPoint(2, 1, {9, -9}));
  EXPECT_EQ(editor.Unsaved(), (std::vector<BodyDataKey>{editor.KeyOf(g.Choice("Left shin"))}));
  ASSERT_EQ(editor.Save({}, error), BodyDataEditor::SaveOutcome::Saved) << error;
  // The untouched first line keeps its double space and bare CR. The edited line is written anew
  // and ends in CR LF, so the file now mixes line ends.
  std::string expected = "3  4 5 6\r1 2 3 4\r1 2 9 -9\r\n";
  for (int i = 3; i < 16; ++i) expected += "1 2 3 4\r";
  EXPECT_EQ(ReadAll(g.File(3, 'A', 0)), expected);
  EXPECT_TRUE(editor.Unsaved().empty());
  // Undo after a save is a change again.
  ASSERT_TRUE(editor.Current().Undo());
  // A save moves the state that counts as unchanged but keeps the undo steps. After this Undo the
  // points differ from the file just written, so it is listed as unsaved again.
  EXPECT_FALSE(editor.Unsaved().empty());
}

TEST(BodyDataEditor, BorrowedPointsAreSavedOnlyAsTheChosenFileAndOnlyWhenTheUserAgrees) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Head", 0, true));  // the female's head: borrowed from the male's
  const std::string male = ReadAll(g.File(0, 'A', 0));
  ASSERT_TRUE(editor.Current().Borrowed());
  EXPECT_EQ(editor.Current().Source().From, (BodyDataKey{0, 0, 0, 4}));
  ASSERT_TRUE(editor.Current().SetPoint(1, 2, {11, 12}));
  std::string error;
  // Saving here would make a new file for the female, so without Create the editor only reports
  // that it has to ask, and writes nothing.
  EXPECT_EQ(editor.Save({}, error), BodyDataEditor::SaveOutcome::NeedsConfirmation);
  EXPECT_FALSE(std::filesystem::exists(g.File(0, 'A', 4)));
  ASSERT_EQ(editor.Save({.Create = true}, error), BodyDataEditor::SaveOutcome::Saved) << error;
  EXPECT_EQ(ReadAll(g.File(0, 'A', 0)), male);  // the file borrowed from is untouched
  const ATTText written = ATTText::Read(ReadAll(g.File(0, 'A', 4)), 0);
  EXPECT_EQ(written.Points(), editor.Current().Points());
  // Once the female has a file of her own the document is no longer a borrowed one, so a later
  // save needs no Create.
  EXPECT_FALSE(editor.Current().Borrowed());
}

// SaveAs writes the open points into another breed's slot and moves the editor there. Revert goes
// back to the file's points as an undoable step, so the dropped edits can be fetched back.
TEST(BodyDataEditor, SaveAsWritesAnotherSlotAndRevertReadsTheFileAgain) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left thigh"));
  ASSERT_TRUE(editor.Current().SetPoint(0, 0, {1, 1}));
  BodyDataChoice target = g.Choice("Left thigh", 1);  // breed B's thigh is there
  std::string error;
  const std::string before = ReadAll(g.File(2, 'B', 0));
  EXPECT_EQ(editor.SaveAs(target, {}, error), BodyDataEditor::SaveOutcome::NeedsConfirmation);
  EXPECT_EQ(ReadAll(g.File(2, 'B', 0)), before);
  ASSERT_EQ(editor.SaveAs(target, {.Overwrite = true}, error), BodyDataEditor::SaveOutcome::Saved) << error;
  EXPECT_EQ(editor.Choice().Breed, 1);
  EXPECT_EQ(ATTText::Read(ReadAll(g.File(2, 'B', 0)), 2).Points()[0][0], (ATTPoint{1, 1}));
  // Nothing is left over for breed A's thigh either: its edit counts as dealt with once it is
  // written to the new slot.
  EXPECT_TRUE(editor.Unsaved().empty());

  ASSERT_TRUE(editor.Current().SetPoint(4, 1, {50, 50}));
  EXPECT_TRUE(editor.Revert());
  EXPECT_EQ(editor.Current().Points(), ATTText::Read(ReadAll(g.File(2, 'B', 0)), 2).Points());
  EXPECT_TRUE(editor.Unsaved().empty());
  ASSERT_TRUE(editor.Current().Undo());  // the revert is a step too
  EXPECT_EQ(editor.Current().Points()[4][1], (ATTPoint{50, 50}));
}

TEST(BodyDataEditor, CopyingAPoseOrAReferenceBreedAndMirroringAreStepsOnTheOpenFile) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Body"));
  const PosePoints read = editor.Current().Points();
  ASSERT_TRUE(editor.CopyPose(2, 9));
  EXPECT_EQ(editor.Current().Points()[9], read[2]);
  // Copying a pose onto itself would change nothing, so it is refused and adds no step to the
  // history.
  EXPECT_FALSE(editor.CopyPose(2, 2));

  // Only the breed, sex and stage of the reference choice count. It names the Head, yet the points
  // come from breed B's Body file, because the part open in the editor decides the layout.
  ASSERT_TRUE(editor.CopyFromReference(g.Choice("Head", 1)));  // the part stays the Body
  EXPECT_EQ(editor.Current().Points(), ATTText::Read(ReadAll(g.File(1, 'B', 0)), 1).Points());
  ASSERT_TRUE(editor.Current().Undo());
  EXPECT_EQ(editor.Current().Points()[9], read[2]);

  // The Body's images of pose p are 10 + p wide: the thighs trade places unless told otherwise.
  ASSERT_TRUE(editor.Mirror(MirrorWay::RightToLeft, true));
  const PosePoints mirrored = editor.Current().Points();
  EXPECT_EQ(mirrored[5][2], (ATTPoint{10 + 5 - 1 - read[1][1].X, read[1][1].Y}));
  EXPECT_EQ(mirrored[5][0], (ATTPoint{10 + 5 - 1 - read[1][0].X, read[1][0].Y}));
  ASSERT_TRUE(editor.Current().Undo());
  // Without the swap each thigh keeps its own slot, so point 1 is reflected into point 1.
  ASSERT_TRUE(editor.Mirror(MirrorWay::RightToLeft, false));
  EXPECT_EQ(editor.Current().Points()[5][1], (ATTPoint{10 + 5 - 1 - read[1][1].X, read[1][1].Y}));
}

TEST(BodyDataEditor, ChecksNameOutsidePointsMissingLinesAndPartsHangingOffTheirParent) {
  EditorGame g;
  // The thigh's file: 3 lines, the second lacks its child point; the shin hangs on (99, 0).
  g.Att(2, 4, 'A', 0, "0 0 99 0\r\n1 1\r\n2 2 2 2\r\n");
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left thigh"));
  std::vector<BodyDataCheck> checks = editor.Checks();
  // `checks` is captured by reference, so each later assignment to it is what the next call
  // searches. A pose or point of -1 stands for a check on the whole file or line, and empty words
  // match any text.
  auto has = [&](BodyDataCheck::Kind kind, int32_t pose, int32_t point, const std::string& words) {
    for (const BodyDataCheck& c : checks) {
      if (c.What == kind && c.Pose == pose && c.Point == point && c.Text.find(words) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(BodyDataCheck::Kind::MissingPoses, -1, -1, "3 of the 16 pose lines"));
  EXPECT_TRUE(has(BodyDataCheck::Kind::MissingPoints, 1, -1, "Pose 1 has 2 numbers where its 2 points need 4"));
  EXPECT_TRUE(has(BodyDataCheck::Kind::Damaged, -1, -1, "line 2 has 2 numbers"));
  EXPECT_TRUE(has(BodyDataCheck::Kind::PointOutside, 0, 1, "(99, 0) lies outside the image (10 x 22)"));
  EXPECT_TRUE(has(BodyDataCheck::Kind::ChildOffParent, 0, -1, "Left shin would hang off a point outside the Left thigh"));

  // Moved inside, the marks go; the file's own faults stay until it is saved.
  ASSERT_TRUE(editor.Current().SetPoint(0, 1, {5, 5}));
  // The tables are filled again from the disk, which still has the old point. Reload must take
  // them over without losing the unsaved edit, as the save below shows.
  g.Load();
  editor.Reload(g.state);
  checks = editor.Checks();
  EXPECT_FALSE(has(BodyDataCheck::Kind::PointOutside, 0, 1, ""));
  EXPECT_FALSE(has(BodyDataCheck::Kind::ChildOffParent, 0, -1, "Left shin would"));
  std::string error;
  ASSERT_EQ(editor.Save({}, error), BodyDataEditor::SaveOutcome::Saved);
  EXPECT_EQ(ReadAll(g.File(2, 'A', 0)), "0 0 5 5\r\n1 1\r\n2 2 2 2\r\n") << "only the edited line is written";
  checks = editor.Checks();
  EXPECT_TRUE(has(BodyDataCheck::Kind::MissingPoses, -1, -1, "3 of the 16 pose lines"));
  // An edit of a missing pose writes the missing lines.
  ASSERT_TRUE(editor.Current().SetPoint(9, 0, {1, 1}));
  ASSERT_EQ(editor.Save({}, error), BodyDataEditor::SaveOutcome::Saved);
  checks = editor.Checks();
  EXPECT_FALSE(has(BodyDataCheck::Kind::MissingPoses, -1, -1, ""));
  EXPECT_TRUE(has(BodyDataCheck::Kind::Damaged, -1, -1, "line 2 has 2 numbers")) << "the short line stays as it was";

  // A stage without head file is named.
  editor.Choose([&] {
    BodyDataChoice c = g.Choice("Left thigh");
    c.Age = 5;
    return c;
  }());
  checks = editor.Checks();
  EXPECT_TRUE(has(BodyDataCheck::Kind::NoHeadFile, -1, -1, "A05A.att"));
  EXPECT_TRUE(has(BodyDataCheck::Kind::Borrowed, -1, -1, "come from C04A.att"));
}

// The preview is a copy of the state with the open document's points put into the set the index
// gives for that creature. The edit must appear there before it is saved, and the editor's own
// tables must not change with it.
TEST(BodyDataEditor, ThePreviewHoldsTheOpenFilesPointsInTheSetTheCreatureUses) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Right foot", 0, false, 6));
  ASSERT_TRUE(editor.Current().SetPoint(6, 0, {-4, 33}));
  const AppState preview = editor.PreviewState();
  const int16_t set = preview.ATTIndex[0][0][4];
  // Part 7 is the Right foot; numbers 0 and 1 of pose 6 are the x and y of its point 0.
  EXPECT_EQ(*preview.ATTs.Get(set, 7, 6, 0), -4);
  EXPECT_EQ(*preview.ATTs.Get(set, 7, 6, 1), 33);
  // The editor's own tables and the reference breed stay as read.
  EXPECT_NE(*editor.State().ATTs.Get(set, 7, 6, 0), -4);
  const PartSettingsTableType parts = editor.CreatureParts(editor.Choice());
  // The pose chosen for the foot also applies to the Head, so the whole creature is drawn in pose
  // 6.
  EXPECT_EQ(parts[Part(g.state, "Head")].Pose, 6);
  EXPECT_EQ(parts[Part(g.state, "Head")].Breed, "A");
  EXPECT_EQ(editor.CreatureGlobals(editor.Choice()).Age, 4);
}

// ---- Saving keeps what was not edited, and never writes over what it did not read

// A limb file of 16 lines, "p 1 2 p" on line p, with line `damaged` replaced when given.
std::string LimbText(int damaged = -1, const std::string& line = "", const std::string& end = "\r\n") {
  std::string bytes;
  for (int i = 0; i < 16; ++i) bytes += (i == damaged ? line : std::to_string(i) + " 1 2 " + std::to_string(i)) + end;
  return bytes;
}

using Outcome = BodyDataEditor::SaveOutcome;

// Three kinds of damage are tried: a number too large for 16 bits, far more numbers than a limb
// needs, and a word that is not a number. Each must survive a save untouched, and the file must
// still be open to edits elsewhere.
TEST(BodyDataSaving, ADamagedLineStaysAsItWasAndOnlyTheEditedLineIsWritten) {
  for (const std::string& damaged : {std::string("5 99999 7 8"), std::string("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20"),
                                     std::string("1 2 3 x")}) {
    SCOPED_TRACE(damaged);
    EditorGame g;
    const std::string bytes = LimbText(1, damaged);
    g.Att(3, 4, 'A', 0, bytes);
    BodyDataEditor editor(g.state);
    editor.Choose(g.Choice("Left shin"));
    ASSERT_TRUE(editor.Current().Editable());
    std::string error;
    ASSERT_EQ(editor.Save({}, error), Outcome::Saved) << error;
    EXPECT_EQ(ReadAll(g.File(3, 'A', 0)), bytes) << "saved without an edit: byte for byte";

    ASSERT_TRUE(editor.Current().SetPoint(9, 1, {30, 31}));
    ASSERT_EQ(editor.Save({}, error), Outcome::Saved) << error;
    std::string expected = bytes;
    expected.replace(expected.find("9 1 2 9\r\n"), 9, "9 1 30 31\r\n");
    EXPECT_EQ(ReadAll(g.File(3, 'A', 0)), expected) << "the edited line alone";
  }
}

// A file without CR is shown but locked: points cannot be set, and both Save and SaveAs fail
// whatever is agreed to. ConvertLineEnds is the way out, and it writes the same lines with CR LF.
TEST(BodyDataSaving, AFileWithLineFeedsAloneIsReadOnlyUntilItsLineEndsAreConverted) {
  EditorGame g;
  const std::string lf = LimbText(-1, "", "\n");
  g.Att(3, 4, 'A', 0, lf);
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  const BodyDataDocument& document = editor.Current();
  EXPECT_TRUE(document.LineFeedsAlone());
  EXPECT_FALSE(document.Editable());
  EXPECT_FALSE(editor.Current().SetPoint(0, 0, {3, 3}));
  std::string error;
  EXPECT_EQ(editor.Save({}, error), Outcome::Failed);
  EXPECT_EQ(editor.SaveAs(g.Choice("Left shin", 1), {.Overwrite = true}, error), Outcome::Failed);
  EXPECT_EQ(ReadAll(g.File(3, 'A', 0)), lf);

  // The checks say it as the loader says it, and nothing about pose lines of 0 numbers.
  const std::vector<BodyDataCheck> checks = editor.Checks();
  std::vector<std::string> texts;
  for (const BodyDataCheck& check : checks) texts.push_back(check.Text);
  auto has = [&](const std::string& words) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(words) != std::string::npos; });
  };
  EXPECT_TRUE(has("end in LF alone"));
  // The expected words come from the loader's own functions, so the editor and the loader cannot
  // drift apart in how they describe the same file.
  EXPECT_TRUE(has("The file " + *ATTBytesProblem(lf, 3)));
  EXPECT_TRUE(has("The file as read is damaged: " + *ATTFileDamage(lf, 3)));
  EXPECT_FALSE(has("numbers where")) << "no pose line of 0 numbers";
  EXPECT_FALSE(has("pose lines"));

  // Converting asks nothing of the rules but a file unchanged since it was read.
  std::filesystem::path file = g.File(3, 'A', 0);
  // One extra line feed is enough to count as a change on disk. The braces round each stream below
  // close it, so its bytes are in the file before the editor compares them.
  const std::string touched = lf + "\n";
  { std::ofstream(file, std::ios::binary) << touched; }
  EXPECT_EQ(editor.ConvertLineEnds({}, error), Outcome::ChangedOnDisk);
  EXPECT_EQ(ReadAll(file), touched);
  { std::ofstream(file, std::ios::binary) << lf; }
  ASSERT_EQ(editor.ConvertLineEnds({}, error), Outcome::Saved) << error;
  EXPECT_EQ(ReadAll(file), LimbText());
  EXPECT_TRUE(editor.Current().Editable());
  EXPECT_EQ(editor.Current().Points()[7][1], (ATTPoint{2, 7}));
  // Conversion goes straight to the disk and is not an edit of the points, so there is nothing
  // left to save.
  EXPECT_FALSE(editor.Current().Modified());
}

TEST(BodyDataSaving, AFileThatCouldNotBeReadIsNeitherShownNorSaved) {
  EditorGame g;
  const std::filesystem::path file = g.File(3, 'A', 0);
  // The padding alone is as long as the limit, so together with the 16 good lines the file is
  // certain to be over it.
  const std::string large = LimbText() + std::string(kMaxATTFileBytes, ' ');
  { std::ofstream(file, std::ios::binary) << large; }
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  const BodyDataDocument& document = editor.Current();
  EXPECT_TRUE(document.Unreadable());
  EXPECT_NE(document.Disk().Unreadable.find("larger than"), std::string::npos) << document.Disk().Unreadable;
  EXPECT_FALSE(editor.Current().SetPoint(0, 0, {3, 3}));
  std::string error;
  // Consent covers known consequences only. The editor has no contents for this file, so even with
  // every flag given here it must not write.
  EXPECT_EQ(editor.Save({.Create = true, .ChangedOnDisk = true, .ReadOnly = true}, error), Outcome::Failed);
  EXPECT_EQ(editor.SaveAs(g.Choice("Left shin", 1), {.Overwrite = true}, error), Outcome::Failed);
  EXPECT_EQ(ReadAll(file), large) << "never replaced by zeros";
  const std::vector<BodyDataCheck> checks = editor.Checks();
  // No other check may appear: complaints about poses or points would describe data that was never
  // read.
  ASSERT_EQ(checks.size(), 1u);
  EXPECT_EQ(checks[0].What, BodyDataCheck::Kind::Unreadable);
  // The tables' numbers stay in the creature drawn.
  const int16_t set = g.state.ATTIndex[0][0][4];
  EXPECT_EQ(editor.PreviewState().ATTs.Get(set, 3, 7, 2), g.state.ATTs.Get(set, 3, 7, 2));

  // Chosen again once the file is readable, it is read.
  { std::ofstream(file, std::ios::binary) << LimbText(); }
  editor.Choose(g.Choice("Left thigh"));
  editor.Choose(g.Choice("Left shin"));
  EXPECT_TRUE(editor.Current().Editable());
  EXPECT_EQ(editor.Current().Points()[7][1], (ATTPoint{2, 7}));
}

// Save compares bytes with those last read or written, so a change by another program, a removal
// and a file that newly appears are all reported. Each case leaves the disk as it is until
// ChangedOnDisk is given.
TEST(BodyDataSaving, AFileChangedOnTheDiskIsNotWrittenOverWithoutConsent) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  const std::filesystem::path file = g.File(3, 'A', 0);
  ASSERT_TRUE(editor.Current().SetPoint(2, 0, {8, 8}));
  const std::string other = LimbText();
  { std::ofstream(file, std::ios::binary) << other; }  // same size, same time resolution: only the bytes differ
  std::string error;
  EXPECT_EQ(editor.Save({}, error), Outcome::ChangedOnDisk);
  EXPECT_EQ(ReadAll(file), other);
  // Reload: the disk's points, the edit a step back.
  EXPECT_TRUE(editor.Revert(editor.KeyOf(editor.Choice())));
  EXPECT_EQ(editor.Current().Points()[7][1], (ATTPoint{2, 7}));
  ASSERT_TRUE(editor.Current().Undo());
  EXPECT_EQ(editor.Current().Points()[2][0], (ATTPoint{8, 8}));
  // Overwrite: written with consent; the next save asks nothing.
  ASSERT_EQ(editor.Save({.ChangedOnDisk = true}, error), Outcome::Saved) << error;
  EXPECT_EQ(ATTText::Read(ReadAll(file), 3).Points()[2][0], (ATTPoint{8, 8}));
  ASSERT_TRUE(editor.Current().SetPoint(2, 0, {9, 9}));
  // The first save's bytes became the new point of comparison, so the editor does not mistake its
  // own write for a change from outside.
  EXPECT_EQ(editor.Save({}, error), Outcome::Saved);

  // A file removed since it was read is a change too.
  ASSERT_TRUE(editor.Current().SetPoint(2, 0, {1, 1}));
  std::filesystem::remove(file);
  EXPECT_EQ(editor.Save({}, error), Outcome::ChangedOnDisk);
  // A refused save must not bring back a file that someone else removed.
  EXPECT_FALSE(std::filesystem::exists(file));

  // A borrowed file that appeared meanwhile (in another spelling) is asked about and then
  // written in its own spelling, never beside it.
  editor.Choose(g.Choice("Head", 0, true));
  ASSERT_TRUE(editor.Current().Borrowed());
  ASSERT_TRUE(editor.Current().SetPoint(0, 0, {4, 4}));
  // This is the female's adult head file in lower case. Where letter case matters it is a
  // different name from "A44A.att", so the editor has to list the folder to find it.
  const std::filesystem::path appeared = g.game.BodyDataDir() / "a44a.att";
  { std::ofstream(appeared, std::ios::binary) << kavtest::TypicalAttachmentText(0, 3); }
  // Create agrees to making a file where there was none; it does not cover one that has appeared
  // since, so a second consent is needed.
  EXPECT_EQ(editor.Save({.Create = true}, error), Outcome::ChangedOnDisk);
  ASSERT_EQ(editor.Save({.Create = true, .ChangedOnDisk = true}, error), Outcome::Saved) << error;
  EXPECT_EQ(ATTText::Read(ReadAll(appeared), 0).Points()[0][0], (ATTPoint{4, 4}));
  // Names as the folder lists them (a Windows folder finds "A44A.att" as "a44a.att").
  const std::vector<std::string> names = kavtest::NamesIn(g.game.BodyDataDir());
  EXPECT_EQ(std::count(names.begin(), names.end(), "A44A.att"), 0);
  EXPECT_EQ(editor.Current().FileName(), "a44a.att");
}

// The two open documents show both outcomes: the shin has no edits and follows the disk, while the
// thigh has one and keeps it with a mark, so that the next save asks.
TEST(BodyDataSaving, FilesReadAgainTakeTheDiskAndEditedOnesAreMarkedChanged) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  const BodyDataKey shin = editor.KeyOf(g.Choice("Left shin"));
  editor.Choose(g.Choice("Left thigh"));
  ASSERT_TRUE(editor.Current().SetPoint(1, 1, {6, 6}));
  { std::ofstream(g.File(3, 'A', 0), std::ios::binary) << LimbText(); }
  { std::ofstream(g.File(2, 'A', 0), std::ios::binary) << LimbText(); }
  editor.ReadOpenFilesAgain();
  EXPECT_EQ(editor.Find(shin)->Points()[7][1], (ATTPoint{2, 7})) << "no edits: read again";
  EXPECT_FALSE(editor.Find(shin)->ChangedOnDisk());
  EXPECT_EQ(editor.Current().Points()[1][1], (ATTPoint{6, 6})) << "the edits stay";
  EXPECT_TRUE(editor.Current().ChangedOnDisk());
  std::string error;
  EXPECT_EQ(editor.Save({}, error), Outcome::ChangedOnDisk);
}

#ifndef _WIN32  // symbolic links need rights of their own on Windows
TEST(BodyDataSaving, ALinkIsWrittenThroughInsideTheGameFolderAndRefusedOutsideIt) {
  EditorGame g;
  namespace fs = std::filesystem;
  const fs::path file = g.File(3, 'A', 0);
  const fs::path inside = g.game.Root() / "kept" / "shin.att";
  fs::create_directories(inside.parent_path());
  fs::rename(file, inside);
  // A relative target is resolved from the folder holding the link, so this leads up from the
  // attachment folder into "kept" under the game's root.
  fs::create_symlink("../kept/shin.att", file);
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  ASSERT_TRUE(editor.Current().SetPoint(0, 0, {7, 7}));
  std::string error;
  ASSERT_EQ(editor.Save({}, error), Outcome::Saved) << error;
  // symlink_status looks at the link itself where status would follow it. Replacing the link by a
  // plain file would pass the reading checks but fail this one.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the link stays";
  EXPECT_EQ(ATTText::Read(ReadAll(inside), 3).Points()[0][0], (ATTPoint{7, 7}));

  kavtest::TempDir elsewhere;
  const fs::path outside = elsewhere.path() / "shin.att";
  fs::copy_file(inside, outside);
  fs::remove(file);
  fs::create_symlink(outside, file);
  // The first editor already has the shin open from its earlier path, so a new one is used to
  // start from the changed link.
  BodyDataEditor other(g.state);
  other.Choose(g.Choice("Left shin"));
  ASSERT_TRUE(other.Current().SetPoint(0, 0, {1, 2}));
  const std::string before = ReadAll(outside);
  EXPECT_EQ(other.Save({}, error), Outcome::Failed);
  // The target of the link decides, not where the link lies: the path is in the game folder, but
  // the bytes would land outside it.
  EXPECT_NE(error.find("outside the game folder"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(outside), before);
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
}

#endif

TEST(BodyDataSaving, AReadOnlyFileIsReplacedOnlyWithConsent) {
  EditorGame g;
  namespace fs = std::filesystem;
  const fs::path file = g.File(3, 'A', 0);
  // Write permission is taken from everyone, the owner included, which is what marks the file
  // read-only.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  ASSERT_TRUE(editor.Current().SetPoint(0, 0, {7, 7}));
  const std::string before = ReadAll(file);
  std::string error;
  EXPECT_EQ(editor.Save({}, error), Outcome::ReadOnly);
  EXPECT_EQ(ReadAll(file), before);
  // A refusal must leave the permissions alone as well as the bytes.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none);
  ASSERT_EQ(editor.Save({.ReadOnly = true}, error), Outcome::Saved) << error;
  EXPECT_EQ(ATTText::Read(ReadAll(file), 3).Points()[0][0], (ATTPoint{7, 7}));
  EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::none) << "writable, as asked";
}

// Overwrite speaks for the file on disk only. Edits to the target that are open and unsaved would
// be lost too, so they need DropTargetEdits as a consent of their own.
TEST(BodyDataSaving, SaveAsOntoAFileWithUnsavedEditsAsksFirst) {
  EditorGame g;
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left thigh", 1));  // breed B's thigh, edited and not saved
  ASSERT_TRUE(editor.Current().SetPoint(3, 1, {44, 44}));
  editor.Choose(g.Choice("Left thigh"));
  ASSERT_TRUE(editor.Current().SetPoint(0, 0, {1, 1}));
  std::string error;
  const std::string before = ReadAll(g.File(2, 'B', 0));
  EXPECT_EQ(editor.SaveAs(g.Choice("Left thigh", 1), {.Overwrite = true}, error), Outcome::TargetEdited);
  EXPECT_EQ(ReadAll(g.File(2, 'B', 0)), before);
  // The refused SaveAs leaves the target's document open with its edit, so the user can still go
  // back and save it.
  EXPECT_EQ(editor.Find(editor.KeyOf(g.Choice("Left thigh", 1)))->Points()[3][1], (ATTPoint{44, 44}));
  ASSERT_EQ(editor.SaveAs(g.Choice("Left thigh", 1), {.Overwrite = true, .DropTargetEdits = true}, error), Outcome::Saved)
      << error;
  EXPECT_EQ(ATTText::Read(ReadAll(g.File(2, 'B', 0)), 2).Points()[0][0], (ATTPoint{1, 1}));
}

// The name shown is taken from the folder's listing, and the game's upper-case form is used only
// when there is no such file. On a disk that tells letter case apart, saving under the other form
// would leave two files for one part.
TEST(BodyDataSaving, FilesAreNamedAsTheDiskSpellsThem) {
  EditorGame g;
  namespace fs = std::filesystem;
  // Through another name: a rename that changes letter case alone may leave the name as it was
  // where names are found without regard to case.
  fs::rename(g.File(3, 'A', 0), g.game.BodyDataDir() / "d04a.renamed");
  fs::rename(g.game.BodyDataDir() / "d04a.renamed", g.game.BodyDataDir() / "d04a.att");
  BodyDataEditor editor(g.state);
  editor.Choose(g.Choice("Left shin"));
  EXPECT_EQ(editor.Current().FileName(), "d04a.att");
  EXPECT_EQ(editor.FileNameOnDisk(editor.KeyOf(g.Choice("Left shin"))), "d04a.att");
  EXPECT_EQ(editor.FileNameOnDisk(editor.KeyOf(g.Choice("Left shin", 0, true))), "D44A.att") << "not there: the game's name";
  editor.Choose(g.Choice("Left shin", 0, true));
  // A borrowed document follows the same rule for the file its points come from: the male's shin
  // is named in lower case, as it lies in the folder.
  EXPECT_EQ(editor.Current().SourceName(), "d04a.att");
}

}  // namespace
}  // namespace kav
