#pragma once
// Shows the WaitCursor scopes as Qt's busy cursor.

void installQtWaitCursor();
