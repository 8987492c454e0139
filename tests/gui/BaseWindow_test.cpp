// Windows: modal child windows, input routing to them, drawing on top,
// closing by the removed bit, focus, and handlers that replace or close
// dialogs while their own events run.
#include <gtest/gtest.h>

#include "graphics/Renderer.h"
#include "GuiTestSupport.h"

using namespace bf;
using namespace bf::gui;
using bf::test::CProbe;
using bf::test::CProbeWindow;
using bf::test::Log;
using bf::test::MakeProbe;
using bf::test::MakeWindow;

namespace {

// Sized so that the hit pass finds it, and subscribed to presses by default so that the broadcast
// pass reaches it too.
boost::intrusive_ptr<CProbe> Button(const char* name, Log* log, uint32_t mask = kEventMouseDown) {
    auto probe = MakeProbe(name, log, 0, mask);
    probe->SetSize(100, 100);
    return probe;
}

} // namespace

TEST(ModalChild, OpeningReplacesTheOpenChildWhateverItsCloseAnswers) {
    Log log;
    auto root = MakeWindow("root", &log);
    auto first = MakeWindow("first", &log);
    auto second = MakeWindow("second", &log);
    first->closeAnswer = false;
    root->OpenChildWindow(first);
    // Null is ignored and does not close the open child: the log shows one close, which comes from
    // opening second.
    root->OpenChildWindow(nullptr);
    root->OpenChildWindow(second);
    EXPECT_EQ(log, (Log{"first show", "first close", "second show"}));
    EXPECT_EQ(root->GetChildWindow(), second);
    EXPECT_EQ(second->GetParentWindow(), root.get());
    // The refused close did not keep first open; the opener has released it and the local variable
    // holds the last reference.
    EXPECT_EQ(first->GetRefCount(), 1u);
    // The opener stays known after closing.
    EXPECT_EQ(first->GetParentWindow(), root.get());
}

TEST(ModalChild, RemovedBitClosesAtTheOpenersUpdateUnlessRefused) {
    Log log;
    auto root = MakeWindow("root", &log);
    auto dialog = MakeWindow("dialog", &log);
    root->OpenChildWindow(dialog);
    root->UpdateTree();
    // The order is the reverse of ordinary children: the opener's hook comes first, then its modal
    // child.
    EXPECT_EQ(log, (Log{"dialog show", "root update", "dialog update"}));

    log.clear();
    dialog->closeAnswer = false;
    dialog->AddFlags(kWidgetRemoved);
    root->UpdateTree();
    // The bit is set once but the dialog is asked again, so a refusal leaves it set. A dialog that
    // refuses is still updated in the same pass.
    root->UpdateTree();
    EXPECT_EQ(log, (Log{"root update", "dialog close", "dialog update", "root update", "dialog close",
                        "dialog update"}));

    log.clear();
    dialog->closeAnswer = true;
    root->UpdateTree();
    // Once the close is accepted the dialog gets no further update, not even in this pass.
    EXPECT_EQ(log, (Log{"root update", "dialog close"}));
    EXPECT_FALSE(root->GetChildWindow());

    // An inactive window runs no hook, so it updates no child either.
    root->OpenChildWindow(MakeWindow("next", &log));
    root->AddFlags(kWidgetInactive);
    log.clear();
    root->UpdateTree();
    EXPECT_TRUE(log.empty());
}

TEST(ModalChild, TakesEveryEventAndEachCountsAsHandled) {
    Log log;
    auto root = MakeWindow("root", &log);
    auto below = Button("below", &log);
    root->AddChild(below);
    auto dialog = MakeWindow("dialog", &log);
    // The press at 60,70 reaches inside as 10,20. The button below also covers that point, so its
    // silence shows that the dialog took the event.
    dialog->SetPosition(50, 50);
    auto inside = Button("inside", &log, kEventMouseDown | kEventKeyDown);
    dialog->AddChild(inside);
    root->OpenChildWindow(dialog);
    log.clear();

    EXPECT_TRUE(root->OnMouseDown(CPoint(60, 70), 0, 0, false));
    EXPECT_TRUE(root->OnMouseDown(CPoint(60, 70), 0, 0, true));
    // Nothing lies at this point and no probe here answers true, so the result comes from the open
    // dialog alone.
    EXPECT_TRUE(root->OnMouseDown(CPoint(500, 500), 0, 0, false));
    EXPECT_TRUE(root->OnKeyDown(65, 0, 0, false));
    EXPECT_EQ(log, (Log{"inside down 10,20 hit", "inside down 10,20 broadcast", "inside key 65 broadcast"}));

    log.clear();
    // An inactive dialog still blocks its opener: events count as handled although nobody hears
    // them.
    dialog->AddFlags(kWidgetInactive);
    EXPECT_TRUE(root->OnMouseDown(CPoint(60, 70), 0, 0, false));
    EXPECT_TRUE(root->OnKeyDown(65, 0, 0, false));
    EXPECT_TRUE(log.empty());
}

TEST(ModalChild, DrawnOnTopAlsoOverAHiddenWindow) {
    Log log;
    auto root = MakeWindow("root", &log);
    root->AddChild(MakeProbe("content", &log));
    auto dialog = MakeWindow("dialog", &log);
    dialog->AddChild(MakeProbe("field", &log));
    root->OpenChildWindow(dialog);
    CRenderer renderer;
    log.clear();
    root->Render(renderer);
    EXPECT_EQ(log, (Log{"root draw", "content draw", "dialog draw", "field draw"}));

    log.clear();
    root->AddFlags(kWidgetHidden);
    dialog->AddFlags(kWidgetHidden);
    root->Render(renderer);
    // The flag leaves out content and field, but the windows' own draws still run, and a hidden
    // opener still draws its dialog.
    EXPECT_EQ(log, (Log{"root draw", "dialog draw"}));
}

TEST(WindowFocus, FocusedWidgetHearsKeysFirstThenTheBroadcast) {
    Log log;
    auto root = MakeWindow("root", &log);
    auto edit = MakeProbe("edit", &log, 0, kEventKeyDown);
    auto listener = MakeProbe("listener", &log, 0, kEventKeyDown);
    root->AddChild(edit);
    root->AddChild(listener);
    root->SetFocus(edit.get());
    log.clear();

    EXPECT_FALSE(root->OnKeyDown(13, 0, 0, false));
    // The focused widget hears the key twice, first directly, marked hit, and then in its turn in
    // the broadcast, where listener comes first as the later child.
    EXPECT_EQ(log, (Log{"edit key 13 hit", "listener key 13 broadcast", "edit key 13 broadcast"}));
    edit->answer = true;
    EXPECT_TRUE(root->OnKeyDown(13, 0, 0, false));

    // An inactive widget is stored without being told, then not told again.
    log.clear();
    auto asleep = MakeProbe("asleep", &log);
    root->AddChild(asleep);
    asleep->AddFlags(kWidgetInactive);
    root->SetFocus(asleep.get());
    root->SetFocus(edit.get());
    // Moving to the inactive widget blurs edit and tells asleep nothing; moving back focuses edit
    // again without a blur for asleep.
    EXPECT_EQ(log, (Log{"edit blur", "edit focus"}));
    EXPECT_EQ(root->GetFocusedWidget(), edit.get());
}

TEST(WindowFocus, FocusIsForgottenWhenItsWidgetLeavesOrTheWindowCloses) {
    Log log;
    auto root = MakeWindow("root", &log);
    auto panel = MakeProbe("panel", &log);
    auto edit = MakeProbe("edit", &log, 0, kEventKeyDown);
    panel->AddChild(edit);
    root->AddChild(panel);
    // Called on the widget itself, the request travels up through panel to the window, which
    // stores the focus.
    edit->SetFocus(edit.get());
    ASSERT_EQ(root->GetFocusedWidget(), edit.get());

    // Dropping an ancestor forgets the focus; the widget is then freed and
    // a key press touches nothing of it.
    panel->AddFlags(kWidgetRemoved);
    root->UpdateTree();
    EXPECT_EQ(root->GetFocusedWidget(), nullptr);
    // Up to here the test's own references kept both widgets alive; from now on a stale focus
    // pointer would lead to freed memory.
    edit.reset();
    panel.reset();
    EXPECT_FALSE(root->OnKeyDown(13, 0, 0, false));

    auto field = MakeProbe("field", &log);
    root->AddChild(field);
    root->SetFocus(field.get());
    // Here the focus goes at once, without waiting for an update.
    root->RemoveAllChildren();
    EXPECT_EQ(root->GetFocusedWidget(), nullptr);

    auto dialog = MakeWindow("dialog", &log);
    auto text = MakeProbe("text", &log);
    dialog->AddChild(text);
    // The dialog is not open yet, so the focus is stored in the dialog and not in root. Closing
    // clears it although text is still its child.
    text->SetFocus(text.get());
    root->OpenChildWindow(dialog);
    root->CloseChildWindow();
    EXPECT_EQ(dialog->GetFocusedWidget(), nullptr);
}

TEST(WindowPosition, GlobalPositionStopsAtTheWindowUnlessAskedThrough) {
    auto root = MakeWindow("root", nullptr);
    root->SetPosition(5, 6);
    auto dialog = MakeWindow("dialog", nullptr);
    dialog->SetPosition(100, 200);
    root->OpenChildWindow(dialog);
    // Without asking through, even the dialog's own position is left out. With it, both add up: 5
    // + 100 = 105 and 6 + 200 = 206.
    EXPECT_FLOAT_EQ(dialog->GetGlobalPosition(false).x, 0);
    EXPECT_FLOAT_EQ(dialog->GetGlobalPosition(true).x, 105);
    EXPECT_FLOAT_EQ(dialog->GetGlobalPosition(true).y, 206);
}

// Under the sanitizers: a dialog's own press closes or replaces the dialog,
// and the root's widgets are removed, while the press is still running.
TEST(WindowReentrancy, DialogHandlersCloseAndReplaceTheirOwnDialog) {
    Log log;
    auto root = MakeWindow("root", &log);
    root->AddChild(Button("behind", &log));
    auto dialog = MakeWindow("dialog", &log);
    auto ok = Button("ok", &log);
    dialog->AddChild(ok);
    root->OpenChildWindow(dialog);

    // The press reports to the dialog, whose handler closes it, opens a
    // replacement and empties the root.
    auto replacement = MakeWindow("replacement", &log);
    CProbe* okRaw = ok.get();
    // A raw pointer, because a counted one stored in the button's own handler would keep the
    // button alive for good.
    ok->onDown = [okRaw](const CPoint&) { okRaw->OnMessage("pressed", okRaw); };
    dialog->onMessage = [&](const char*, CBaseWidget*) {
        root->CloseChildWindow();
        root->OpenChildWindow(replacement);
        root->RemoveAllChildren();
    };
    // With both resets, root holds the dialog and the dialog holds ok. Closing it inside the
    // handler would free both unless the dispatch keeps its own references.
    ok.reset();
    dialog.reset();
    log.clear();
    EXPECT_TRUE(root->OnMouseDown(CPoint(10, 10), 0, 0, false));
    // One close is logged: the explicit call has already closed the dialog, so opening the
    // replacement finds nothing to close.
    EXPECT_EQ(log, (Log{"ok down 10,10 hit", "dialog message pressed from ok", "dialog close", "replacement show"}));
    EXPECT_EQ(root->GetChildWindow(), replacement);
    EXPECT_TRUE(root->GetChildren().empty());

    // The broadcast pass of the same press reaches the replacement.
    auto inner = Button("inner", &log);
    replacement->AddChild(inner);
    log.clear();
    EXPECT_TRUE(root->OnMouseDown(CPoint(10, 10), 0, 0, true));
    EXPECT_EQ(log, (Log{"inner down 10,10 broadcast"}));

    // An update hook of the dialog that replaces the dialog itself.
    auto last = MakeWindow("last", &log);
    replacement->onUpdate = [&] { root->OpenChildWindow(last); };
    inner.reset();
    // Root now has the last reference, and the hook that replaces the window is stored in that
    // same window, so it must outlive its own call.
    replacement.reset();
    log.clear();
    root->UpdateTree();
    EXPECT_EQ(root->GetChildWindow(), last);
    // The new window is shown but not updated in the pass that opened it; its first update comes
    // with the next one.
    EXPECT_EQ(log, (Log{"root update", "inner update", "replacement update", "replacement close", "last show"}));
}
