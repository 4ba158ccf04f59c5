// Letting go of a hosted plug-in editor without tripping over JUCE's own host. On Linux JUCE 7
// embeds the plug-in's window in an XEmbedComponent that, for every configure event of that window,
// queues a call to itself and never cancels it: an editor deleted with such a call still queued is
// a use after free in the host. Call this while the editor is still in its window (its embedding
// components are only its children while it shows): it detaches the embedded windows, so no new
// call can be queued, then runs the queue, so the queued ones find their component alive.
#pragma once

#include <MessageLoop.h>

#include <juce_gui_extra/juce_gui_extra.h>

namespace hosttest
{
inline void detachEmbeddedWindows(juce::Component& component)
{
    if (auto* embedding = dynamic_cast<juce::XEmbedComponent*>(&component)) embedding->removeClient();
    for (auto* child : component.getChildren())
        detachEmbeddedWindows(*child);
}

inline void releaseEmbeddedWindows(juce::Component& editor)
{
    detachEmbeddedWindows(editor);
    testsupport::runPostedMessages();
}
} // namespace hosttest
