#include "settings/ini_document.h"

#include <gtest/gtest.h>

namespace ravelmoor {
namespace {

TEST(IniDocument, FindsNamesWithoutRegardToCaseAndBlanks) {
    const auto doc = IniDocument::Parse(
        "; a comment\n[graphics]\n  speed  =  12  \n[Music]\nfile = \"C:\\a b.mid\"\n", "\n");
    EXPECT_EQ(doc.Find("GRAPHICS", "SPEED"), "12");
    EXPECT_EQ(doc.Find("MUSIC", "FILE"), "\"C:\\a b.mid\"");
    EXPECT_EQ(doc.Find("MUSIC", "SPEED"), std::nullopt);
    EXPECT_EQ(doc.Find("NOPE", "SPEED"), std::nullopt);
}

TEST(IniDocument, FirstSectionAndFirstKeyWin) {
    const auto doc = IniDocument::Parse("[A]\nk=1\nk=2\n[A]\nk=3\n", "\n");
    EXPECT_EQ(doc.Find("A", "K"), "1");
}

TEST(IniDocument, CommentsAreNeverKeys) {
    const auto doc = IniDocument::Parse("[A]\n;k=1\n#k=2\nk=3\n", "\n");
    EXPECT_EQ(doc.Find("A", "k"), "3");
}

TEST(IniDocument, SetReplacesOneLineAndKeepsEverythingElse) {
    const std::string text =
        "; kept comment\n[GRAPHICS]\nSpeed = 5\nstray line without equals\n\n[OTHER]\nX=1\n";
    auto doc = IniDocument::Parse(text, "\n");
    doc.Set("GRAPHICS", "SPEED", "12");
    EXPECT_EQ(doc.Serialise(),
              "; kept comment\n[GRAPHICS]\nSPEED=12\nstray line without equals\n\n[OTHER]\nX=1\n");
}

TEST(IniDocument, NewKeyGoesAtTheEndOfItsSectionBeforeTheBlankLine) {
    auto doc = IniDocument::Parse("[MUSIC]\nPLAY=1\n\n[COMMON]\nIS_RUNNING=0\n", "\n");
    doc.Set("music", "FILE", "a.mid");
    EXPECT_EQ(doc.Serialise(), "[MUSIC]\nPLAY=1\nFILE=a.mid\n\n[COMMON]\nIS_RUNNING=0\n");
}

TEST(IniDocument, NewSectionGoesAtTheEnd) {
    auto doc = IniDocument::Parse("", "\n");
    doc.Set("COMMON", "IS_RUNNING", "1");
    doc.Set("GRAPHICS", "SPEED", "10");
    EXPECT_EQ(doc.Serialise(), "[COMMON]\nIS_RUNNING=1\n[GRAPHICS]\nSPEED=10\n");
    EXPECT_EQ(doc.Find("COMMON", "IS_RUNNING"), "1");
}

TEST(IniDocument, KeepsWindowsLineEndsByteOrderMarkAndAMissingLastBreak) {
    auto doc = IniDocument::Parse("\xEF\xBB\xBF[A]\r\nK=1", "\n");
    EXPECT_EQ(doc.Find("A", "K"), "1");
    doc.Set("A", "K", "2");
    EXPECT_EQ(doc.Serialise(), "\xEF\xBB\xBF[A]\r\nK=2\r\n");
}

TEST(IniDocument, StrayCarriageReturnsSurviveARewrite) {
    for (const char* text : {"[A]\nk=1\r\r\n", "[A]\nx\r\r", "\r", "[A]\r\nk=1\r\r\n"}) {
        auto doc = IniDocument::Parse(text, "\n");
        EXPECT_EQ(doc.Serialise(), text);
        doc = IniDocument::Parse(doc.Serialise(), "\n");
        EXPECT_EQ(doc.Serialise(), text);
    }
}

}  // namespace
}  // namespace ravelmoor
