' Loads the workfile LINKS whose group G links series of a database that is gone.
open links
show g
