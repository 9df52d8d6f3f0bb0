# Tests of the arj area.
