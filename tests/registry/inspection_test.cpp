// The entry view's logic without widgets, on a fresh store. The window's
// own tests (tests/shell) cover the same cases through the controls.
#include "registry/inspection.h"

#include <gtest/gtest.h>

#include <string>

#include "core/tree_fixture.h"
#include "store_fixture.h"

namespace hv {
namespace {

using namespace std::string_literals;

class InspectionTest : public test::StoreTest {
 protected:
  void SetUp() override {
    test::StoreTest::SetUp();
    TNTRegistry writer(store());
    ASSERT_TRUE(writer.OpenKey("Software\\Test", true));
    writer.WriteString("Name", "text");
    writer.WriteInteger("Count", 7);
    reg_ = std::make_unique<TNTRegistry>(store());
    inspector_ = std::make_unique<TEntryInspector>(*reg_, Msg);
  }
  static std::string Msg(int k) { return "M" + std::to_string(k); }

  std::unique_ptr<TNTRegistry> reg_;
  std::unique_ptr<TEntryInspector> inspector_;
};

TEST_F(InspectionTest, AnUnknownRootNameLeavesTheStatusAndDisablesTheKeyCommands) {
  auto entry = test::Entry("Name");
  inspector_->Refresh(entry.get());
  ASSERT_EQ(inspector_->View().Status, "M23");
  ASSERT_TRUE(inspector_->View().Commands.DeleteSubkey);

  EXPECT_FALSE(inspector_->Inspect("hkey_current_user", "Software\\Test", "Name", entry.get()));
  EXPECT_EQ(inspector_->View().Status, "M23");
  EXPECT_EQ(inspector_->View().Value, "");
  EXPECT_FALSE(inspector_->View().Commands.DeleteSubkey);
  EXPECT_FALSE(inspector_->View().Commands.DeleteParameter);
  EXPECT_FALSE(inspector_->View().Commands.ParameterList);

  // As a stored root key: the view shows the entry, but no status.
  entry->RootKey = "HKEY_NOWHERE";
  inspector_->Refresh(entry.get());
  EXPECT_EQ(inspector_->View().Status, "");
  EXPECT_TRUE(inspector_->View().Commands.Modify);
  EXPECT_FALSE(inspector_->View().Commands.DeleteSubkey);
}

TEST_F(InspectionTest, OnlyTheEntryOfThatLocationTakesTheLiveKind) {
  auto entry = test::Entry("Name");
  entry->Kind = rvkBinary;
  inspector_->Refresh(entry.get());
  EXPECT_EQ(entry->Kind, rvkString);

  // Another location typed into the view: the current entry follows it,
  // the entry selected meanwhile keeps its type.
  EXPECT_TRUE(inspector_->Inspect("HKEY_CURRENT_USER", "Software\\Test", "Count", entry.get()));
  EXPECT_EQ(inspector_->CurrentEntry().Kind, rvkInteger);
  EXPECT_EQ(entry->Kind, rvkString);

  // The same location in another letter case is the entry's own.
  EXPECT_TRUE(inspector_->Inspect("HKEY_CURRENT_USER", "SOFTWARE\\test", "name", entry.get()));
  EXPECT_EQ(entry->Kind, rvkString);
  entry->Kind = rvkInteger;
  EXPECT_TRUE(inspector_->Inspect("HKEY_CURRENT_USER", "SOFTWARE\\test", "name", entry.get()));
  EXPECT_EQ(entry->Kind, rvkString);
  EXPECT_EQ(entry->Systems, sysWin95 | sysNT4);
}

TEST_F(InspectionTest, AValueThatCannotBeReadRaisesAndLeavesNoKeyOpen) {
  {
    TNTRegistry writer(store());
    ASSERT_TRUE(writer.OpenKey("Software\\Test", false));
    writer.WriteData("Long", kREG_DWORD, "\1\2\3\4\5\6\7\x08"s);
  }
  auto entry = test::Entry("Long");
  EXPECT_THROW(inspector_->Refresh(entry.get()), ERegistryException);
  EXPECT_EQ(reg_->CurrentKey(), 0u);
  EXPECT_EQ(inspector_->View().Status, "M23");
  // The next inspection opens its key from the root again.
  EXPECT_TRUE(inspector_->Inspect("HKEY_CURRENT_USER", "Software\\Test", "Name", nullptr));
}

TEST(FindNodeByLocation, FirstInDisplayOrderIgnoringLetterCase) {
  TDataTree tree;
  TTreeNode* top = tree.AddMainItem(test::Entry("Top", "\\", "Software\\Other"));
  TTreeNode* child = test::AddSub(tree, top, "Same");  // Software\Test, parameter "Same"
  TTreeNode* second = tree.AddMainItem(test::Entry("Same", "\\"));
  ASSERT_NE(child, nullptr);
  ASSERT_NE(second, nullptr);

  // The child comes before the later top-level node.
  EXPECT_EQ(FindNodeByLocation(tree, "hkey_current_user", "SOFTWARE\\TEST", "same"), child);
  EXPECT_EQ(FindNodeByLocation(tree, "HKEY_CURRENT_USER", "Software\\Other", "Top"), top);
  EXPECT_EQ(FindNodeByLocation(tree, "HKEY_LOCAL_MACHINE", "Software\\Test", "Same"), nullptr);
  // An empty parameter matches only an empty one.
  EXPECT_EQ(FindNodeByLocation(tree, "HKEY_CURRENT_USER", "Software\\Test", ""), nullptr);
}

}  // namespace
}  // namespace hv
