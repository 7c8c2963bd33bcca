// Purchase orders: browse, include, edit and delete windows.
