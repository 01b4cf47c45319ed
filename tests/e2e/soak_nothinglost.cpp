// The soak's model of the text that must never be lost, and its checks: the
// tokens put in and taken out, what every save, reload and start must leave,
// and the look after every step.
#include "soak_fixture.h"

#include <algorithm>

namespace {

const std::string ZERO(1, '\0');
const size_t SHOWN_BYTES = 200;    // of a text in a failure message
const long KEPT_LISTED_EVERY = 16; // steps

std::string shown(const std::string& text)
{
    return "\"" + printable(text.substr(0, SHOWN_BYTES)) + (text.size() > SHOWN_BYTES ? "...\"" : "\"") + " (" +
        std::to_string(text.size()) + " bytes)";
}

bool has(const std::string& text, const std::string& token)
{
    return text.find(token) != std::string::npos;
}

} // namespace

// ---- tokens in and out ----

// Tokens that were in before and are not in after were taken out; this
// step's tokens found in after are live.
void Soak::takeOutAndPlace(const std::string& before, const std::string& after)
{
    live.erase(std::remove_if(live.begin(), live.end(),
                              [&](const Token& t) { return has(before, t.text) && !has(after, t.text); }),
               live.end());
    for (const std::string& token : fresh)
        if (has(after, token))
            live.push_back({token, step, ""});
    fresh.clear();
}

void Soak::edited(const std::string& before)
{
    std::string after = editorText();
    takeOutAndPlace(before, after);
    expectedText = after;
}

void Soak::writtenOutside(const std::string& before, const std::string& after)
{
    takeOutAndPlace(before, after);
    if (after != before)
        outsideUnseen = true;
    fileSeen = after;
}

void Soak::refreshKept()
{
    std::vector<std::string> added;
    keptProblems += kept->refresh(&added);
    keptLookedAt = step;
    for (const std::string& name : added)
        log("the note kept " + name);
}

void Soak::checkNothingLost(const std::string& editorNow, const std::string& fileNow)
{
    // Listing the kept copies is the dearest part of the look: it is done
    // where a token needs it, and now and then to see that no copy went.
    bool listed = step - keptLookedAt >= KEPT_LISTED_EVERY;
    if (listed)
        refreshKept();
    for (auto token = live.begin(); token != live.end();) {
        if (has(editorNow, token->text) || has(fileNow, token->text)) {
            ++token;
            continue;
        }
        if (!listed)
            refreshKept();
        listed = true;
        std::string home = kept->containing(token->text, token->home);
        if (!home.empty()) {
            token->home = home;
            ++token;
            continue;
        }
        ADD_FAILURE() << token->text << ", put in at step " << token->step
                      << ", is lost: it is neither in the editor, nor in jotlet.txt (" << others->describe()
                      << "), nor in any of the " << kept->count() << " kept copies: " << where();
        token = live.erase(token);
    }
    EXPECT_EQ(keptProblems, "") << where();
    keptProblems.clear();
}

// ---- saves, reloads and starts ----

bool Soak::storedWhole(const std::string& text)
{
    if (text.empty())
        return true;
    std::string file = others->bytes();
    if (file == text + ZERO || loadedText(file) == text)
        return true;
    refreshKept();
    return !kept->holdingExactly(text + ZERO).empty();
}

void Soak::checkSaved(const std::string& fileBefore, const std::string& text, const std::string& what, bool atEnd)
{
    std::string file = others->bytes();
    bool replaceable = others->noteCanReplace();
    if (!replaceable)
        EXPECT_TRUE(file == fileBefore) << what << " leaves jotlet.txt (" << others->describe()
                                        << ") as it was; it holds " << shown(file) << ": " << where();
    // Where nothing held the file since a load that surely succeeded, the
    // note is loaded: its saves go to jotlet.txt.
    bool saves = replaceable && !loadMayHaveFailed;
    if (outsideUnseen) {
        // The other program's text is taken in, or kept aside and saved over;
        // at the end, with nothing typed, it is left alone, and with typing
        // the two may be merged into the file, whose words the tokens follow.
        bool mergedAtEnd = atEnd && file != fileBefore && file.size() >= 2 && file.back() == '\0' &&
            file[file.size() - 2] != '\0';
        if (saves)
            EXPECT_TRUE(file == text + ZERO || (atEnd ? file == fileBefore || mergedAtEnd : loadedText(file) == text))
                << what << " after another program wrote jotlet.txt: the file holds " << shown(file) << ", the editor "
                << shown(text) << ": " << where();
        return;
    }
    if (saves)
        EXPECT_TRUE(file == text + ZERO) << what << " writes the editor's text and one zero: the file holds "
                                         << shown(file) << ", the editor " << shown(text) << ": " << where();
    else
        EXPECT_TRUE(storedWhole(text)) << what << " keeps the editor's text " << shown(text)
                                       << " whole, in jotlet.txt (" << others->describe()
                                       << ") or in a kept copy: " << where();
}

Soak::Before Soak::before(const std::string& name) const
{
    Before was = {};
    if (name != "ReloadSettings" && name != "SaveSettings")
        return was;
    was.editor = editorText();
    was.file = others->bytes();
    was.reloadCopies = (int)filesMatching(pluginFolder, "jotlet-reload-*").size();
    was.loadable = others->noteCanLoad();
    return was;
}

void Soak::afterCommand(const std::string& name, const Before& was)
{
    if (name == "ReloadSettings") {
        noteReadsSettings(&settingsFile, &model);
        checkReload(was);
    } else if (name == "SaveSettings") {
        noteWritesSettings(&settingsFile, model);
        EXPECT_EQ(settingsDifferences(settingsFile, rcPath()), "") << where();
        checkSaved(was.file, editorText(), "Save Settings", false);
    }
}

void Soak::checkReload(const Before& was)
{
    std::string text = editorText();
    // A reload writes nothing to jotlet.txt; what it loads is what is there.
    std::string file = others->bytes();
    if (was.loadable)
        EXPECT_TRUE(text == loadedText(file)) << "the reload gives the editor jotlet.txt's text: the editor holds "
                                              << shown(text) << ", the file " << shown(file) << ": " << where();
    else
        EXPECT_TRUE(text == was.editor) << "jotlet.txt held open cannot be loaded, so the editor keeps its text: "
                                        << where();
    int copies = (int)filesMatching(pluginFolder, "jotlet-reload-*").size() - was.reloadCopies;
    EXPECT_LE(copies, 1) << where();
    if (was.editor.empty() || was.editor == loadedText(was.file))
        EXPECT_EQ(copies, 0) << "nothing typed since jotlet.txt was read or written: nothing to keep: " << where();
    else if (!outsideUnseen)
        EXPECT_TRUE(storedWhole(was.editor))
            << "the text the reload replaced, " << shown(was.editor) << ", is kept whole: " << where();
    if (was.loadable) {
        outsideUnseen = false;
        loadMayHaveFailed = false;
    }
    expectedText = text;
    fileSeen = file;
}

void Soak::startedWith(bool loadable)
{
    std::string text = editorText();
    std::string file = others->bytes();
    if (loadable) {
        EXPECT_TRUE(text == loadedText(file)) << "a start shows jotlet.txt's text: the editor holds " << shown(text)
                                              << ", the file " << shown(file) << ": " << where();
        outsideUnseen = false;
        loadMayHaveFailed = false;
    } else {
        EXPECT_EQ(text, "") << "jotlet.txt held open at the start: the editor starts empty: " << where();
        loadMayHaveFailed = true;
    }
    expectedText = text;
    fileSeen = file;
}

// ---- after every step ----

void Soak::checkText()
{
    std::string editorNow = editorText();
    std::string file = others->bytes();
    others->times().see();
    rcTimes->see();
    // Besides the user, only the note itself changes the editor's text: to
    // jotlet.txt's, when another program wrote it and nothing was typed, or
    // when a load that failed succeeds; or to the merge of both texts, when
    // both changed, which the save then stores (in jotlet.txt, or in a kept
    // copy where jotlet.txt cannot take it).
    bool tookIn = editorNow != expectedText;
    if (tookIn) {
        bool loaded = editorNow == loadedText(file);
        bool merged = !loaded && outsideUnseen && storedWhole(editorNow);
        EXPECT_TRUE(loaded || merged) << "the editor's text changed to " << shown(editorNow)
                                      << ", which is neither jotlet.txt's " << shown(file)
                                      << " nor a merge stored whole; it held " << shown(expectedText) << ": "
                                      << where();
        log(merged ? "the note merged jotlet.txt into its text" : "the note took in jotlet.txt");
        takenIn++;
    }
    // Only a note that loaded the file saves to it.
    bool saved = file != fileSeen && file == editorNow + ZERO;
    if (tookIn || saved) {
        outsideUnseen = false;
        loadMayHaveFailed = false;
    }
    if (!others->noteCanLoad())
        loadMayHaveFailed = true;
    expectedText = editorNow;
    fileSeen = file;
    checkNothingLost(editorNow, file);
    for (; answerer && savedBoxesSeen < answerer->count(); savedBoxesSeen++)
        EXPECT_EQ(answerer->text(savedBoxesSeen).find("could not be saved"), std::string::npos)
            << "the kept copies can always be written here, so no save may fail: " << answerer->text(savedBoxesSeen)
            << ": " << where();
}
