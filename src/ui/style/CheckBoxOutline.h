#pragma once

class QCheckBox;

namespace talkwren {

// Outlines the check box's square in a colour that stands at 3:1 on a card in both appearances: the
// toolkit outlines it in a shade of the window colour, which a dark card all but hides.
void outlineCheckBox(QCheckBox* box);

} // namespace talkwren
