// What the office itself holds, read straight from it for the tests: pages
// are 0-based, colours as the office writes them (0x00RRGGBB, -1 for
// automatic). Every reader throws HostError as the backend's members do.
#pragma once

#include "hosts/office/OfficeBackend.h"

#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hosts::office {

class OfficeInspector {
public:
    explicit OfficeInspector(OfficeBackend& backend) : backend_(backend) {}

    pid_t ProcessId() const;
    // The profile folder the office runs with.
    std::string Profile() const;
    // The sockets of the office's pipes.
    std::vector<std::string> Sockets() const;
    int PageCount(hosts::PresentationId presentation);
    // The page's background FillColor, or nullopt when it has no solid fill.
    std::optional<std::int32_t> PageFillColor(hosts::PresentationId presentation, int page);
    // CharColor of each text shape on the page (groups searched), titles or the rest.
    std::vector<std::int32_t> TextColors(hosts::PresentationId presentation, int page, bool titles);
    // Whether the presentation's window is shown (its container window).
    bool WindowShown(hosts::PresentationId presentation);
    // The office's layout number (AutoLayout) of the page.
    int PageLayout(hosts::PresentationId presentation, int page);
    // The window title of the presentation's frame; its document's title
    // while it has no window (never shown).
    std::string WindowTitle(hosts::PresentationId presentation);
    // Closes the document in the office without the backend's knowledge, as
    // a user closing its window does.
    void CloseInOffice(hosts::PresentationId presentation);
    // Removes a page in the office without the backend's knowledge, as a user
    // deleting a slide in the office's window does.
    void DeletePageInOffice(hosts::PresentationId presentation, int page);
    // Inserts a page after the page at index in the office, as a user does.
    void InsertPageInOffice(hosts::PresentationId presentation, int page);
    // Inserts a page as the host's own change would, then fails before the
    // change is done, as an office refusing half-way through does.
    void InsertPageAndFailAsTheHost(hosts::PresentationId presentation, int page);
    // Whether the office runs the host's page job.
    bool HasPageJob() const;
    // Calls the page job as a change of the host's own does, locking the
    // views and taking the host's listener off, with a change the office
    // refuses (a background for a shape, which has none); its failure is
    // thrown in the host's words.
    void FailInThePageJob(hosts::PresentationId presentation);
    // How many messages the host has written to the office so far.
    std::uint64_t MessagesSent() const;
    // Whether the document has a view (a controller) in the office.
    bool HasView(hosts::PresentationId presentation);
    // Whether the document's controllers are locked (XModel::hasControllersLocked).
    bool ControllersLocked(hosts::PresentationId presentation);
    // How often the backend made its map of the presentation's pages from all of them.
    std::size_t PageMapRebuilds(hosts::PresentationId presentation);
    // A document of the user's own in the office, shown, with unsaved
    // changes, as a user makes one in the office's window.
    void OpenUsersDocument();

private:
    OfficeBackend& backend_;
};

}  // namespace hosts::office
