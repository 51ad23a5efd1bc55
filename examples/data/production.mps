* A small production plan: three products share machine hours, labour and a raw material.
* Profit per unit 40, 30 and 55 (the objective is minimised, so it is negated); product 3 sells
* at most 12 units.
NAME          PRODUCTION
ROWS
 N  PROFIT
 L  MACHINE
 L  LABOUR
 L  MATERIAL
COLUMNS
    CHAIRS    PROFIT       -40.0   MACHINE        2.0
    CHAIRS    LABOUR         3.0   MATERIAL       1.0
    TABLES    PROFIT       -30.0   MACHINE        1.0
    TABLES    LABOUR         2.0   MATERIAL       2.0
    DESKS     PROFIT       -55.0   MACHINE        3.0
    DESKS     LABOUR         4.0   MATERIAL       2.5
RHS
    RHS       MACHINE      100.0   LABOUR       150.0
    RHS       MATERIAL      90.0
BOUNDS
 UP BND       DESKS         12.0
ENDATA
