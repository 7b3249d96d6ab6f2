#pragma once

class Clock;
class CQuery;
class JournalService;

// What the notebook and quick-link logic works with; all outlive it.
struct OrganiserServices {
    CQuery& cQ;
    JournalService& journalService;
    const Clock& clock;
};
