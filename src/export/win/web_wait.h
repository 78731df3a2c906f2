#pragma once
// How the GUI thread waits for a web request's exchange: painting, and
// after a moment a modal window with the progress and Cancel.

class CWebRequest;
class CWindow;

// Returns once the request's exchange has ended (doneEvent is signalled by
// it); Cancel, Escape or the window's close box cancel the request first.
void waitForWebRequest(CWebRequest* request, void* doneEvent);

// How many waits the user has ended (Cancel, Escape, the close box) so
// far: a caller that sees it grow knows the user stopped the download, and
// tells no failure for it.
int webWaitsCancelled();

// Tests: the progress window shown now, or null.
CWindow* webWaitWindow();
