// Requisitions: browse, include, edit and delete windows.
