// The steps of the soak run, each one thing a user, the shell or another
// program does to the note, and the weights they are drawn with.
#include "soak_fixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "shell/menu.h"
#include "shell/style.h"

namespace {

const int TEXT_KEPT_SHORT = 3000;                  // typing clears the editor beyond this
const int TEXT_LONGEST = (int)NOTE_TEXT_LIMIT - 1; // the longest text that survives a save and a load whole
const int ESCAPE_AFTER_MS = 40;
const int LONGEST_HOLD = 80;       // steps another program holds jotlet.txt open or read-only
const size_t APPEND_BELOW = 20000; // another editor adds a line to a text shorter than this

const char* const menuIds[] = {"JTL_Main", "JTL_Config", "JTL_Format", "JTL_Font", "JTL_StyleType", "JTL_Settings"};

// Ends a system move or size loop once the loop pumps.
VOID CALLBACK escapeLoop(HWND, UINT, UINT_PTR timer, DWORD)
{
    // Killing the timer first makes escapeLoop run once. The Escape goes to the thread's queue
    // with no window, so whichever loop next reads that queue picks it up.
    KillTimer(NULL, timer);
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace

// Each entry gives a name, a weight, the member to run and a flag. The weights total 845, so a
// valid command holds 220 of them (about 26%), typing 120 (about 14%), and each kind weighted 3
// about 0.36%.
const Soak::StepKind Soak::stepKinds[] = {
    {"valid command", 220, &Soak::validCommand, true},
    {"junk command", 80, &Soak::junkCommand, true},
    {"modal command", 3, &Soak::modalCommand, false},
    {"reload settings", 6, &Soak::reloadSettings, true},
    {"save settings", 3, &Soak::saveSettings, true},
    {"shell show or hide", 15, &Soak::shellShowHide, true},
    {"host message", 20, &Soak::hostMessage, true},
    {"style change", 12, &Soak::styleChange, true},
    {"keys", 35, &Soak::keys, true},
    {"pointer move", 40, &Soak::pointerMove, true},
    {"frame mouse move", 30, &Soak::frameMouseMove, true},
    {"hit test", 40, &Soak::hitTest, true},
    {"press", 12, &Soak::press, false},
    {"editor click", 15, &Soak::editorClick, true},
    {"right release", 10, &Soak::rightRelease, false},
    {"hide menus", 10, &Soak::hideMenus, true},
    {"menu pick", 25, &Soak::menuPick, false},
    {"timer tick", 40, &Soak::timerTick, true},
    {"save tick", 8, &Soak::saveTick, true},
    {"display change", 5, &Soak::displayChange, true},
    {"placement", 12, &Soak::placement, true},
    {"focus change", 30, &Soak::focusChange, true},
    {"typing", 120, &Soak::typing, true},
    {"big paste", 3, &Soak::bigPaste, true},
    {"edit settings file", 4, &Soak::editSettingsFile, true},
    {"outside rewrite", 5, &Soak::outsideRewrite, true},
    {"outside replacement", 3, &Soak::outsideReplacement, true},
    {"lock", 4, &Soak::lockTextFile, true},
    {"read-only flip", 3, &Soak::readOnlyFlip, true},
    {"reload with typing", 4, &Soak::reloadWithTyping, true},
    {"restart", 3, &Soak::restart, false},
    {"pump", 25, &Soak::pump, false},
};
// Counted from the array, so adding an entry needs no change here.
const int Soak::stepKindCount = (int)(sizeof(stepKinds) / sizeof(stepKinds[0]));

POINT Soak::randomPoint()
{
    // Width and height are those of the primary screen, so the anywhere and monitor-edge cases
    // stay on it.
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    RECT window = {};
    GetWindowRect(note(), &window);
    POINT point;
    // Four regions, each with equal odds.
    switch (random.below(4)) {
    case 0: // anywhere
        point = {random.below(width), random.below(height)};
        break;
    case 1: // inside the note
        // A RECT's right and bottom are one past its last pixel, so the -1 keeps the point on the
        // window.
        point = {random.between(window.left, window.right - 1), random.between(window.top, window.bottom - 1)};
        break;
    case 2: // on a monitor edge, where a tucked note leaves its strip
        // Half the time a vertical edge (x is 0 or width-1), otherwise a horizontal one (y is 0 or
        // height-1).
        point = random.chance(50) ? POINT{random.chance(50) ? 0 : width - 1, random.below(height)}
                                  : POINT{random.below(width), random.chance(50) ? 0 : height - 1};
        break;
    default: // just around the note's edges
        // With left 100, right 400, top 50 and bottom 250, x is 97 to 103 or 397 to 403, and y is
        // 47 to 253. The point can fall just inside or just outside the frame.
        point = {random.chance(50) ? window.left + random.between(-3, 3) : window.right + random.between(-3, 3),
                 random.between(window.top - 3, window.bottom + 3)};
        break;
    }
    return point;
}

// ---- commands ----

void Soak::sendCommand(const std::string& text, const SoakCommand& command, int number, const std::string& face)
{
    // Boxes counted before sending let a modal command be checked for the new boxes it raised.
    int boxesBefore = answerer->count();
    const std::string name = command.name;
    // Snapshot tied to the command's name. afterCommand compares it with the note once the command
    // has been applied.
    Before was = before(name);
    // The shell refuses texts longer than its buffer; sent straight, they
    // reach the note all the same, as from any other sender.
    bool throughShell = text.size() < SHELL_BROADCAST_SIZE && random.chance(50);
    // The log keeps at most 120 characters and adds the full byte count when it cuts the text.
    log(std::string(throughShell ? "broadcast" : "send") + " \"" + printable(text.substr(0, 120)) +
        (text.size() > 120 ? "...\" (" + std::to_string(text.size()) + " bytes)" : "\""));
    commands++;
    if (throughShell) {
        shellBroadcast(text.c_str());
    } else {
        EXPECT_EQ(sendBroadcast(note(), text.c_str()), 0) << where();
    }
    // The model is changed from the command as made, so afterCommand and later steps check the
    // note against what it should now hold.
    applyCommand(command, number, face, haveSlit, &model);
    if (command.modal) {
        boxes++;
        // The stand-in's error box for EditRC shows only when no program
        // opens the file; a program that does is closed again before it
        // takes the foreground from the steps that follow.
        if (name == "EditRC") {
            EXPECT_LE(answerer->count() - boxesBefore, 1) << where();
            // No new box means a program did open the file, so its window must appear within 30000
            // ms.
            if (answerer->count() == boxesBefore)
                EXPECT_NE(waitForNotepad(30000), (HWND)NULL) << "the settings file opened: " << where();
            // Called whether or not a window appeared, so no editor window is left for later
            // steps.
            closeNotepads();
        } else
            EXPECT_EQ(answerer->count() - boxesBefore, 1) << "one box, answered: " << where();
    }
    afterCommand(name, was);
}

void Soak::validCommand()
{
    const SoakCommand* command;
    // Redraws until the command is neither modal nor one of the two settings commands, which have
    // steps and weights of their own. soakCommands must hold at least one such command, or the
    // loop never ends.
    do
        command = &soakCommands[random.below(soakCommandCount)];
    while (command->modal || command->name == std::string("ReloadSettings") ||
           command->name == std::string("SaveSettings"));
    MadeCommand made = makeCommandText(random, *command);
    // The number and face that went into the text also go to the model, so the expected state
    // matches what was sent.
    sendCommand(made.text, *command, made.number, made.face);
}

void Soak::junkCommand()
{
    std::string text = makeJunkText(random);
    log("junk \"" + printable(text.substr(0, 120)) + "\"");
    // Junk always goes straight to the note, never through the shell, and leaves the model as it
    // is. The only check is that the send returns 0.
    EXPECT_EQ(sendBroadcast(note(), text.c_str()), 0) << where();
}

void Soak::modalCommand()
{
    const SoakCommand* command;
    // At least one command in soakCommands must be modal, or this loop never ends.
    do
        command = &soakCommands[random.below(soakCommandCount)];
    while (!command->modal);
    MadeCommand made = makeCommandText(random, *command);
    sendCommand(made.text, *command, 0, "");
}

void Soak::reloadSettings()
{
    // Always this exact text. findSoakCommand's result is dereferenced, so the entry must exist.
    sendCommand("@JotletReloadSettings", *findSoakCommand("ReloadSettings"), 0, "");
}

void Soak::saveSettings()
{
    sendCommand("@JotletSaveSettings", *findSoakCommand("SaveSettings"), 0, "");
}

void Soak::shellShowHide()
{
    std::string text = random.chance(50) ? "@BBShowPlugins" : "@BBHidePlugins";
    // Three times in ten, each letter's case is drawn anew, so the note also gets the broadcast in
    // mixed case. The '@' is left as it is by tolower and toupper.
    if (random.chance(30))
        for (char& c : text)
            c = (char)(random.chance(50) ? tolower(c) : toupper(c));
    log("shell broadcast \"" + text + "\"");
    shellBroadcast(text.c_str());
}

// ---- the shell ----

void Soak::hostMessage()
{
    bool reconfigure = random.chance(50);
    log(reconfigure ? "HOST_MSG_RECONFIGURE" : "HOST_MSG_REDRAW");
    // Equal odds for the two messages, sent to whatever is registered with the shell. Nothing is
    // checked here.
    shellSendToRegistered(reconfigure ? HOST_MSG_RECONFIGURE : HOST_MSG_REDRAW, 0, 0);
}

void Soak::styleChange()
{
    ShellStyle style = {};
    // Fill 0 to 3.
    style.fill = random.below(4); // 3 is no fill the shell knows: it paints flat
    // Masking keeps the low 24 bits, the red, green and blue bytes of a COLORREF, so the top byte
    // is always zero.
    style.colorFrom = (COLORREF)(random.next() & 0xFFFFFF);
    style.colorTo = (COLORREF)(random.next() & 0xFFFFFF);
    style.borderColor = (COLORREF)(random.next() & 0xFFFFFF);
    // Includes zero and negative widths.
    style.borderWidth = random.between(-2, 12);
    // Style index 1 to 6, the same range editSettingsFile draws styleType from.
    int index = random.between(1, 6);
    log("style " + std::to_string(index) + " fill " + std::to_string(style.fill) + " border " +
        std::to_string(style.borderWidth) + ", then HOST_MSG_REDRAW");
    EXPECT_TRUE(shellSetStyle(index, style)) << where();
    // The redraw goes out after the style is set.
    shellSendToRegistered(HOST_MSG_REDRAW, 0, 0);
}

// ---- keys, pointer and mouse ----

void Soak::keys()
{
    bool alt = random.chance(25);
    bool ctrl = random.chance(25);
    bool left = random.chance(15);
    log(std::string("keys") + (alt ? " Alt" : "") + (ctrl ? " Ctrl" : "") + (left ? " left-button" : "") +
        (alt || ctrl || left ? "" : " none"));
    // setKeys sets the key state that hitTest later reads back with GetKeyState.
    setKeys(alt, ctrl, left);
}

void Soak::pointerMove()
{
    POINT point = randomPoint();
    log("pointer to " + std::to_string(point.x) + "," + std::to_string(point.y));
    // Moves the real cursor. frameMouseMove and rightRelease read it back with GetCursorPos.
    SetCursorPos(point.x, point.y);
}

void Soak::frameMouseMove()
{
    POINT point;
    GetCursorPos(&point);
    log("WM_NCMOUSEMOVE at " + std::to_string(point.x) + "," + std::to_string(point.y));
    // The cursor's screen position, with HTCAPTION as the hit code wherever the cursor is.
    sendNote(WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void Soak::hitTest()
{
    POINT point = randomPoint();
    bool onEditor = random.chance(40);
    // The editor is the target 40% of the time, otherwise the frame.
    HWND target = onEditor ? editor() : note();
    log(std::string("WM_NCHITTEST on the ") + (onEditor ? "editor" : "frame") + " at " + std::to_string(point.x) + "," +
        std::to_string(point.y));
    LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    bool alt = (GetKeyState(VK_MENU) & 0x80) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x80) != 0;
    // Checked in this order. Alt on an unlocked note gives the sizing corner wherever the point
    // is. Otherwise the frame, or the editor with Ctrl held, answers as a caption. Otherwise the
    // editor gives its own answer, which is neither caption nor corner.
    if (alt && !model.lockPos)
        EXPECT_EQ(hit, HTBOTTOMRIGHT) << "Alt sizes an unlocked note: " << where();
    else if (!onEditor || ctrl)
        EXPECT_EQ(hit, HTCAPTION) << where();
    else
        EXPECT_TRUE(hit != HTCAPTION && hit != HTBOTTOMRIGHT)
            << "the editor's own answer, got " << hit << ": " << where();
}

// A press where the hit test says, as the system would make it. A press that
// reaches the default procedure on the frame starts the system's move or size
// loop, which a timer ends with Escape.
void Soak::press()
{
    POINT point = randomPoint();
    bool onEditor = random.chance(30);
    HWND target = onEditor ? editor() : note();
    // The hit test comes first, so the press carries the code the system would give for that
    // point.
    LRESULT hit = SendMessageA(target, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    log(std::string("WM_NCLBUTTONDOWN on the ") + (onEditor ? "editor" : "frame") + " at " + std::to_string(point.x) +
        "," + std::to_string(point.y) + " hit " + std::to_string(hit));
    // Scroll bars run loops of their own that only a real button release ends.
    if (hit != HTCAPTION && hit != HTBOTTOMRIGHT && hit != HTCLIENT)
        return;
    // Set before sending: SendMessageA does not return until any move or size loop ends, and a
    // timer with no window is served inside that loop's message retrieval.
    UINT_PTR escape = SetTimer(NULL, 0, ESCAPE_AFTER_MS, escapeLoop);
    SendMessageA(target, WM_NCLBUTTONDOWN, hit, MAKELPARAM(point.x, point.y));
    // Killed again for the case where no loop ran and the timer never fired.
    KillTimer(NULL, escape);
}

void Soak::editorClick()
{
    RECT client = {};
    GetClientRect(editor(), &client);
    // Client coordinates from 0 to right and to bottom inclusive, so a click can land one past the
    // last pixel.
    LPARAM at = MAKELPARAM(random.below(client.right + 1), random.below(client.bottom + 1));
    log("click in the editor");
    SendMessageA(editor(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    // Down and up are sent at once, at the same point.
    SendMessageA(editor(), WM_LBUTTONUP, 0, at);
}

void Soak::rightRelease()
{
    POINT point;
    GetCursorPos(&point);
    bool onEditor = random.chance(30);
    log(std::string("WM_NCRBUTTONUP on the ") + (onEditor ? "editor" : "frame"));
    // HTCAPTION is sent even to the editor. Either way, the main menu must be open afterwards.
    SendMessageA(onEditor ? editor() : note(), WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(point.x, point.y));
    EXPECT_TRUE(shellMenuIsOpen("JTL_Main")) << "the right button opens the menu: " << where();
}

void Soak::hideMenus()
{
    log("shell hides its menus");
    // Closes whatever menus the shell has open, so later menuPick and restart steps also meet the
    // case of none.
    shellHideMenus();
}

// An entry of an open menu, used as a person would: commands clicked (some
// with Ctrl, which keeps the menus open), numbers and texts typed.
void Soak::menuPick()
{
    std::vector<const char*> open;
    // Ids that are not open are skipped. The pick then has equal odds among the open ones.
    for (const char* id : menuIds)
        if (shellMenuIsOpen(id))
            open.push_back(id);
    if (open.empty()) {
        log("menu pick: no menu open");
        return;
    }
    const char* id = open[random.below((int)open.size())];
    std::vector<std::vector<std::string>> items;
    // Each snapshot line is split on tabs. Only item lines with at least 12 fields that are not
    // separators are kept: field 3 is the kind, 4 the title, 5 the command text, and 8 and 9 the
    // bounds of an int entry.
    for (const std::string& line : split(openMenuSnapshot(id), '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() >= 12 && fields[0] == "item" && fields[3] != "separator")
            items.push_back(fields);
    }
    if (items.empty())
        return;
    const std::vector<std::string>& item = items[random.below((int)items.size())];
    const std::string& kind = item[3];
    const std::string& title = item[4];
    const std::string& commandText = item[5];
    // Drops the first seven characters and takes the word that follows as the name. A command text
    // of seven characters or fewer gives an empty name.
    std::string name = commandText.size() > 7 ? split(commandText.substr(7), ' ')[0] : "";
    // May be null. A submenu returns before the null check, so it needs no command.
    const SoakCommand* command = findSoakCommand(name);
    int boxesBefore = answerer->count();
    Before was = before(name);
    if (kind == "submenu") {
        log(std::string("menu ") + id + ": open \"" + title + "\"");
        EXPECT_TRUE(shellMenuPick(id, title.c_str())) << where();
        return;
    }
    // An ASSERT failure returns from the step, so nothing after this line runs with a null
    // command.
    ASSERT_NE(command, nullptr) << "a menu entry sends an unknown command " << commandText << ": " << where();
    commands++;
    if (kind == "command") {
        // Four times in ten the click is made with Ctrl.
        bool keepOpen = random.chance(40);
        log(std::string("menu ") + id + ": " + (keepOpen ? "Ctrl+" : "") + "click \"" + title + "\" (" + commandText +
            ")");
        std::vector<std::string> words = split(commandText, ' ');
        // The first word after the name is the number: a text ending in " 12" gives 12, and atoi
        // gives 0 for no digits.
        int number = words.size() > 1 ? atoi(words[1].c_str()) : 0;
        EXPECT_TRUE(keepOpen ? shellMenuPickKeepOpen(id, title.c_str()) : shellMenuPick(id, title.c_str())) << where();
        applyCommand(*command, number, "", haveSlit, &model);
    } else if (kind == "int") {
        int low = atoi(item[8].c_str());
        int high = atoi(item[9].c_str());
        // A value within the bounds the menu itself lists, e.g. 1 to 10 when fields 8 and 9 read
        // "1" and "10".
        int value = random.between(low, high);
        log(std::string("menu ") + id + ": enter " + std::to_string(value) + " in \"" + title + "\"");
        EXPECT_TRUE(shellMenuEnter(id, title.c_str(), std::to_string(value).c_str())) << where();
        applyCommand(*command, value, "", haveSlit, &model);
    } else if (kind == "string") {
        static const char* const faces[] = {"Arial", "Tahoma", "Courier New", "No Such Face"};
        std::string face = faces[random.below(4)];
        log(std::string("menu ") + id + ": enter \"" + face + "\" in \"" + title + "\"");
        EXPECT_TRUE(shellMenuEnter(id, title.c_str(), face.c_str())) << where();
        applyCommand(*command, 0, face, haveSlit, &model);
    }
    // Here at most one new box is allowed, where sendCommand wants exactly one for modal commands
    // other than EditRC.
    if (command->modal) {
        boxes++;
        EXPECT_LE(answerer->count() - boxesBefore, 1) << where();
    }
    afterCommand(name, was);
}

// ---- timers, display, placement, focus ----

void Soak::timerTick()
{
    // Id 1 fills three of the six entries, so it is drawn half the time. Ids 0, 3 and 0xFFFF are
    // each drawn one time in six. The autosave timer has its own step, saveTick.
    static const UINT_PTR ids[] = {1, 1, 1, 0, 3, 0xFFFF};
    UINT_PTR id = ids[random.below(6)];
    log("WM_TIMER " + std::to_string(id));
    sendNote(WM_TIMER, id, 0);
}

void Soak::saveTick()
{
    // The file is read before the tick, so checkSaved can compare the old file, the editor text
    // and the file as the tick left it.
    std::string fileBefore = others->bytes();
    log("WM_TIMER 2 (autosave), jotlet.txt " + others->describe());
    sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0);
    checkSaved(fileBefore, editorText(), "an autosave", false);
}

void Soak::displayChange()
{
    log("WM_DISPLAYCHANGE");
    // wParam is the bits per pixel. lParam carries the current primary screen size, so only the
    // message arrives, not a new size.
    sendNote(WM_DISPLAYCHANGE, 32, MAKELPARAM(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

// Where a drag would leave a floating note: anywhere, or against an edge,
// which is where auto-hide may tuck it away.
void Soak::placement()
{
    // A note with a parent window, or one locked in place, is never moved.
    if (GetParent(note()) || model.lockPos) {
        log("placement: the note is docked or locked");
        return;
    }
    RECT window = {};
    GetWindowRect(note(), &window);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // With a note 200 wide on a 1920 screen, 40% of the time x is 0 or 1720. Otherwise x is 0 to
    // 1870, so the left edge stays at least 50 pixels inside the screen.
    int x = random.chance(40) ? (random.chance(50) ? 0 : screenWidth - width) : random.between(0, screenWidth - 50);
    int y = random.chance(40) ? (random.chance(50) ? 0 : screenHeight - height) : random.between(0, screenHeight - 50);
    log("drag ends at " + std::to_string(x) + "," + std::to_string(y));
    // Moved only, not sized, reordered or activated. WM_EXITSIZEMOVE then follows, as at the end
    // of a system drag.
    SetWindowPos(note(), NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sendNote(WM_EXITSIZEMOVE);
}

void Soak::focusChange()
{
    int choice = random.below(5);
    // Choices 0 and 1 go to the editor, 2 and 3 to the decoy window, and 4 to the note: 40%, 40%
    // and 20%.
    HWND target = choice < 2 ? editor() : choice < 4 ? decoy : note();
    log(std::string("focus to the ") + (choice < 2 ? "editor" : choice < 4 ? "test's window" : "note"));
    SetFocus(target);
}

std::string Soak::newToken(char kind)
{
    // Numbered across the whole run: the fifth token made, of kind 't', is "[t5]". Each token is
    // also added to fresh.
    std::string token = "[" + std::string(1, kind) + std::to_string(++tokensMade) + "]";
    fresh.push_back(token);
    return token;
}

// Keys as a person types them: printable characters, Enter, Backspace, Tab
// and characters of the upper half, with one new token among them.
void Soak::typeInto(HWND edit, int count)
{
    std::string token = newToken('t');
    // From 0 to count inclusive, so the token can come before the first key, between any two, or
    // after the last.
    int tokenAt = random.below(count + 1);
    std::string typed;
    // Runs count+1 times so the token can still go in after the last key. The break stops a
    // further key being typed at that turn.
    for (int n = 0; n <= count; n++) {
        if (n == tokenAt) {
            for (char c : token)
                SendMessageA(edit, WM_CHAR, (unsigned char)c, 1);
            typed += token;
        }
        if (n == count)
            break;
        int kind = random.below(100);
        // Odds of 70% for printable ASCII, 10% Enter, 8% Backspace, 5% Tab and 7% for a byte from
        // 0xA0 to 0xFF.
        char c = kind < 70 ? (char)random.between(0x20, 0x7E)
            : kind < 80    ? '\r'
            : kind < 88    ? '\b'
            : kind < 93    ? '\t'
                           : (char)random.between(0xA0, 0xFF);
        // Enter and Backspace are logged as the characters sent, not as their effect on the text.
        typed += c;
        SendMessageA(edit, WM_CHAR, (unsigned char)c, 1);
    }
    log("type \"" + printable(typed) + "\"");
}

void Soak::typing()
{
    HWND edit = editor();
    std::string before = editorText();
    // Past TEXT_KEPT_SHORT bytes this step only clears. edited still gets the text from before, so
    // the change is recorded.
    if (before.size() > TEXT_KEPT_SHORT) {
        log("select all and clear");
        SendMessageA(edit, EM_SETSEL, 0, -1);
        SendMessageA(edit, WM_CLEAR, 0, 0);
        edited(before);
        return;
    }
    // Three times in ten the caret moves to a random spot. One time in five of those, a selection
    // of up to nine characters follows, which the first typed character replaces.
    if (random.chance(30)) {
        int at = random.below((int)before.size() + 1);
        SendMessageA(edit, EM_SETSEL, at, at + (random.chance(20) ? random.below(10) : 0));
    }
    // Up to eleven keys, plus the token.
    typeInto(edit, random.between(0, 11));
    edited(before);
}

// A block pasted over the selection that brings the text close to, or
// exactly to, the longest a save keeps whole.
void Soak::bigPaste()
{
    HWND edit = editor();
    std::string before = editorText();
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // Exactly TEXT_LONGEST 30% of the time, otherwise 20000 to TEXT_LONGEST.
    int length = random.chance(30) ? TEXT_LONGEST : random.between(20000, TEXT_LONGEST);
    std::string block = newToken('p');
    // Starts with the token and adds numbered runs until the length is reached. resize then cuts
    // the last run, so the block is exactly length bytes and always begins with the token.
    while ((int)block.size() < length)
        block += "paste " + std::to_string(block.size()) + (random.chance(50) ? "\r\n" : " ");
    block.resize(length);
    log("paste " + std::to_string(length) + " bytes over everything");
    // WM_SETTEXT, as the note's own load does: the editor's typing limit
    // does not apply to it.
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)block.c_str());
    edited(before);
}

// The user edits jotlet.rc by hand: other values, keys left out, or the file
// deleted. A reload then reads it (a deleted file reads as a first run).
void Soak::editSettingsFile()
{
    // Starts from the model, so fields not drawn here keep the note's current values.
    SoakSettings edited = model;
    static const char* const faces[] = {"Arial", "Tahoma", "Courier New", "Verdana"};
    edited.edgeSize = random.between(0, 12);
    edited.fontHeight = random.between(6, 30);
    edited.alpha = random.between(0, 255);
    edited.styleType = random.between(1, 6);
    edited.saveInterval = random.between(1, 600);
    edited.transparency = random.chance(50);
    edited.showBorder = random.chance(50);
    edited.autoHide = random.chance(40);
    edited.lockPos = random.chance(20);
    edited.fontColor = (COLORREF)(random.next() & 0xFFFFFF);
    edited.backColor = (COLORREF)(random.next() & 0xFFFFFF);
    edited.font = faces[random.below(4)];
    int x = random.chance(30) ? 0 : random.between(0, 1100);
    int y = random.between(0, 900);
    std::string text = settingsFileText(edited, x, y, random.between(60, 400), random.between(40, 300));
    // Choice 0 (10%) deletes the file, 1 and 2 (20%) drop keys, and 3 to 9 (70%) write every key.
    int choice = random.below(10);
    if (choice == 0) {
        log("delete jotlet.rc");
        DeleteFileA(rcPath().c_str());
        EXPECT_FALSE(fileExists(rcPath())) << where();
        settingsFile.present = false;
        // The expected file state becomes a default SoakSettings with no file present.
        settingsFile.values = SoakSettings();
        return;
    }
    std::set<std::string> leftOut;
    if (choice <= 2) {
        // Keys left out read as their defaults.
        std::vector<std::string> lines = split(text, '\n');
        std::string kept;
        for (const std::string& line : lines) {
            // Blank lines are dropped and never counted as keys.
            if (line.empty())
                continue;
            if (random.chance(30)) {
                // The key is the text before the first space. Each line is dropped with 30% odds,
                // and edited is reset for that key, so the expected values match what a reload
                // reads.
                leftOut.insert(line.substr(0, line.find(' ')));
                resetToDefault(&edited, line.substr(0, line.find(' ')));
                continue;
            }
            kept += line + "\n";
        }
        text = kept;
        log("hand-edited jotlet.rc, " + std::to_string(leftOut.size()) + " keys left out");
    } else {
        log("hand-edited jotlet.rc at " + std::to_string(x) + "," + std::to_string(y));
    }
    rcTimes->see();
    EXPECT_TRUE(writeFileBytes(rcPath(), text)) << where();
    rcTimes->laterThanSeen();
    // Records the edited values and the keys left out as what the settings file now holds.
    settingsEditedByHand(&settingsFile, edited, leftOut);
}

// Text another program writes: a line added to what the file holds, as an
// editor would, or a text of its own; with the trailing zero or without, with
// a zero inside, or longer than the note holds.
std::string Soak::outsideText(const std::string& before, std::string* form)
{
    std::string token = newToken('o');
    // The text is built from what the note would load from the file as it stands.
    std::string base = loadedText(before);
    std::string text;
    // Half the time a line is added, but only while the base is under APPEND_BELOW bytes.
    // Otherwise the text is new.
    if (random.chance(50) && base.size() < APPEND_BELOW) {
        text = base + "\r\n" + token + " added outside at step " + std::to_string(step);
        *form = "a line added";
    } else {
        text = token + " written outside at step " + std::to_string(step) + "\r\n";
        for (int n = random.below(40); n > 0; n--)
            text += (char)random.between(0x20, 0x7E);
        *form = "a new text";
    }
    // Endings 0 to 7 (40%) add a trailing zero, 8 to 15 (40%) none, 16 to 18 (15%) a zero inside,
    // and 19 (5%) a text longer than the note holds.
    int ending = random.below(20);
    if (ending < 8) {
        text += '\0';
    } else if (ending < 16) {
        *form += " without a zero";
    } else if (ending < 19) {
        text += std::string(1, '\0') + "after the zero";
        *form += " with a zero inside";
    } else {
        // The padding adds whole lines, so the text can pass length by up to one line before the
        // zero is added.
        size_t length = (size_t)random.between((int)NOTE_TEXT_LIMIT + 1, 40000);
        while (text.size() < length)
            text += "a long line written outside " + std::to_string(text.size()) + "\r\n";
        text += '\0';
        *form += ", " + std::to_string(text.size()) + " bytes";
    }
    return text;
}

// Often another program writes just after the note saved, with nothing
// typed since, and the user then comes back to the note: it takes the new
// text in.
bool Soak::savedJustBefore()
{
    // Six times in ten nothing is saved. false then tells backToTheNote to do nothing.
    if (!random.chance(40))
        return false;
    std::string fileBefore = others->bytes();
    log("WM_TIMER 2 (autosave) just before, jotlet.txt " + others->describe());
    sendNote(WM_TIMER, NOTE_TIMER_AUTOSAVE, 0);
    checkSaved(fileBefore, editorText(), "an autosave", false);
    return true;
}

void Soak::backToTheNote(bool saved)
{
    // Only after such a save, and then 60% of the time.
    if (!saved || !random.chance(60))
        return;
    log("the user clicks back into the note");
    // Focus goes to the decoy first, so the editor gains focus anew instead of keeping it.
    SetFocus(decoy);
    SetFocus(editor());
}

void Soak::outsideRewrite()
{
    bool saved = savedJustBefore();
    std::string before = others->bytes();
    std::string form;
    std::string text = outsideText(before, &form);
    // When the write is refused, the bytes from before stand as the file's content for
    // writtenOutside.
    bool written = others->rewrite(text);
    log("another program rewrites jotlet.txt (" + others->describe() + "): " + form + (written ? "" : "; refused"));
    writtenOutside(before, written ? others->bytes() : before);
    backToTheNote(saved);
}

void Soak::outsideReplacement()
{
    bool saved = savedJustBefore();
    std::string before = others->bytes();
    std::string form;
    std::string text = outsideText(before, &form);
    // The new text goes to an .incoming file first. Whether moved or refused, that file must not
    // remain.
    bool moved = others->replace(text, pluginFolder + "jotlet.txt.incoming");
    log("another program moves a file over jotlet.txt (" + others->describe() + "): " + form +
        (moved ? "" : "; refused"));
    EXPECT_FALSE(fileExists(pluginFolder + "jotlet.txt.incoming")) << where();
    writtenOutside(before, moved ? others->bytes() : before);
    backToTheNote(saved);
}

void Soak::lockTextFile()
{
    // The step alternates: while the file is held it only releases; otherwise it starts a new
    // hold.
    if (others->held() != OtherPrograms::NOBODY) {
        log(std::string(others->held() == OtherPrograms::EXCLUSIVE ? "the exclusive holder" : "the reader") +
            " closes jotlet.txt");
        others->release();
        return;
    }
    bool exclusive = random.chance(50);
    // Held 2 to LONGEST_HOLD steps, exclusive half the time.
    long steps = random.between(2, LONGEST_HOLD);
    bool held = others->hold(exclusive ? OtherPrograms::EXCLUSIVE : OtherPrograms::SHARED_READER, steps);
    log(std::string("another program opens jotlet.txt ") +
        (exclusive ? "with share mode 0" : "to read, sharing read and write") + " for " + std::to_string(steps) +
        " steps" + (held ? "" : "; failed"));
    EXPECT_TRUE(held) << where();
}

void Soak::readOnlyFlip()
{
    // Like lockTextFile, it alternates between clearing the flag and setting it for 2 to
    // LONGEST_HOLD steps.
    if (others->readOnly()) {
        log("jotlet.txt made writable");
        EXPECT_TRUE(others->clearReadOnly()) << where();
        return;
    }
    long steps = random.between(2, LONGEST_HOLD);
    log("jotlet.txt made read-only for " + std::to_string(steps) + " steps");
    EXPECT_TRUE(others->makeReadOnly(steps)) << where();
}

void Soak::reloadWithTyping()
{
    std::string before = editorText();
    // Up to six keys and a token, not yet saved, before the reload.
    typeInto(editor(), random.between(0, 6));
    edited(before);
    sendCommand("@JotletReloadSettings", *findSoakCommand("ReloadSettings"), 0, "");
}

// The shell stops the plugin and starts it again, with menus perhaps still
// open: endPlugin writes what the note holds, and the new note reads it.
void Soak::restart()
{
    log(std::string("restart: endPlugin, then begin") + (haveSlit ? "SlitPlugin" : "Plugin") +
        (shellOpenMenuCount() ? " (a menu is open)" : "") + ", jotlet.txt " + others->describe());
    // The text and the file are taken before stop, so checkSaved can tell what endPlugin wrote.
    std::string text = editorText();
    std::string fileBefore = others->bytes();
    EXPECT_NE(stop(), 0) << where();
    checkSaved(fileBefore, text, "endPlugin", true);
    // The expected settings file becomes what the note writes from the model, then it is compared
    // with the file on disk.
    noteWritesSettings(&settingsFile, model);
    EXPECT_EQ(settingsDifferences(settingsFile, rcPath()), "") << "endPlugin writes the settings: " << where();
    EXPECT_EQ(shellLiveMenuCount(), 0) << where();
    // Every font and brush handle seen during the run must be gone. GetObjectType returns 0 for a
    // handle that names no object.
    int alive = 0;
    for (HFONT seen : fontsSeen)
        alive += GetObjectType(seen) != 0;
    for (HBRUSH seen : brushesSeen)
        alive += GetObjectType(seen) != 0;
    EXPECT_EQ(alive, 0) << "fonts and brushes alive after endPlugin: " << where();
    // Read before the start, while the hold or read-only state is the one the new note meets.
    bool loadable = others->noteCanLoad();
    // An ASSERT failure returns from the step, so no later line runs without a note.
    ASSERT_EQ(haveSlit ? startInSlit(slit) : start(), 0) << where();
    ASSERT_NE(note(), (HWND)NULL) << where();
    noteReadsSettings(&settingsFile, &model);
    startedWith(loadable);
}

void Soak::pump()
{
    // 85% of the time only the pending messages are handled. Otherwise messages are pumped for 10
    // to 400 ms.
    int ms = random.chance(85) ? 0 : random.between(10, 400);
    log("pump " + std::to_string(ms) + " ms");
    if (ms)
        pumpFor(ms);
    else
        pumpMessages();
}
