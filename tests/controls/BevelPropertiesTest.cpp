/*
 * Checks which property setters report a change through OptionalOnChange and which only store the
 * value. A table lists setters with an old value, a new value and the expected number of events,
 * and each row runs against its own fresh object, so rows cannot influence one another. The second
 * test reads some of the silent properties back, because a setter that did nothing at all would
 * also pass the table as silent.
 */
#include "controls/BevelProperties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ctl;

namespace {

// One row: a fresh object, the setter applied twice (old value, then new value); how many change
// events the second call fired.
struct Row {
    std::string name;
    std::function<int()> run;
};

// V is deduced from the setter's parameter and from both values, so all three must have exactly
// the same type or the row does not compile.
template <class Obj, class V>
Row row(std::string name, void (Obj::*setter)(V), V oldValue, V newValue, int expected)
{
    // The values are captured by copy because the row runs later, after this function has
    // returned.
    return {name + (expected ? " fires" : " silent"), [=] {
                Obj o;
                int fired = 0;
                (o.*setter)(oldValue);
                // Attached only after the old value is set, so that first call is not counted.
                o.OptionalOnChange = [&](TPropertyObject* sender) {
                    EXPECT_EQ(sender, &o);
                    ++fired;
                };
                (o.*setter)(newValue);
                // Zero means the row holds, a positive result means extra events and a negative
                // one a missing event. "acOn same" fires once and expects one, giving 1 - 1 = 0.
                return fired - expected;
            }};
}

} // namespace

TEST(BevelProperties, FiringRules)
{
    const Row rows[] = {
        // fire when different
        row(std::string("bmBkgndColor differs"), &TBevelMainCtrl::setBmBkgndColor, 1, 2, 1),
        row(std::string("bmBkgndColor same"), &TBevelMainCtrl::setBmBkgndColor, 2, 2, 0),
        row(std::string("bmBorderLineColor"), &TBevelMainCtrl::setBmBorderLineColor, 1, 2, 1),
        row(std::string("bmBorderLineWidth"), &TBevelMainCtrl::setBmBorderLineWidth, 1, 2, 1),
        row(std::string("bmBorderLineWidth same"), &TBevelMainCtrl::setBmBorderLineWidth, 3, 3, 0),
        row(std::string("bmEdge"), &TBevelMainCtrl::setBmEdge, 1, 2, 1),
        row(std::string("bmShape"), &TBevelMainCtrl::setBmShape, TBevelShape::bsRect, TBevelShape::bsRound, 1),
        row(std::string("bmShape same"), &TBevelMainCtrl::setBmShape, TBevelShape::bsRound, TBevelShape::bsRound, 0),
        row(std::string("bpColor1"), &TBevelSubCtrl::setBpColor1, 1, 2, 1),
        row(std::string("bpColor2 same"), &TBevelSubCtrl::setBpColor2, 2, 2, 0),
        row(std::string("bpWidth"), &TBevelSubCtrl::setBpWidth, 1, 2, 1),
        row(std::string("caColor"), &TCaptionSubCtrl::setCaColor, 1, 2, 1),
        row(std::string("caLeft same"), &TCaptionSubCtrl::setCaLeft, 4, 4, 0),
        row(std::string("caTop"), &TCaptionSubCtrl::setCaTop, 1, 2, 1),
        // fire always
        row(std::string("acOn same"), &TAction::setAcOn, true, true, 1),
        row(std::string("acOn differs"), &TAction::setAcOn, false, true, 1),
        row(std::string("bcOn same"), &TBevelClick::setBcOn, false, false, 1),
        row(std::string("caOn same"), &TCaptionSubCtrl::setCaOn, true, true, 1),
        // store only
        row(std::string("acColor1"), &TAction::setAcColor1, 1, 2, 0),
        row(std::string("acColor2"), &TAction::setAcColor2, 1, 2, 0),
        row(std::string("bcColor1"), &TBevelClick::setBcColor1, 1, 2, 0),
        row(std::string("bcColor2"), &TBevelClick::setBcColor2, 1, 2, 0),
        row(std::string("caActionColor"), &TCaptionSubCtrl::setCaActionColor, 1, 2, 0),
        row(std::string("caClickColor"), &TCaptionSubCtrl::setCaClickColor, 1, 2, 0),
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.run(), 0) << r.name;
}

TEST(BevelProperties, SilentSettersStillStore)
{
    TAction a;
    a.setAcColor1(0x123456);
    EXPECT_EQ(a.acColor1(), 0x123456);
    TCaptionSubCtrl c;
    c.setCaClickColor(7);
    EXPECT_EQ(c.caClickColor(), 7);
    TBevelClick b;
    b.setBcColor2(9);
    EXPECT_EQ(b.bcColor2(), 9);
}
